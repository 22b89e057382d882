/*
 * Shows a news text, marks the instruments its keywords name, and sends the text to a printer or a
 * print file. MarkInstrumentNames records where known names stand in the text; a left press on the
 * viewport goes to DragInstrumentAt, which compares the point with those records. The font lives
 * in m_logFont: read in the constructor, built by MakeFont, put on the text by ApplyFont, stored
 * in the destructor. PrintTextDocument starts, ends or aborts a printed document and leaves its
 * pages to a callback.
 */
#include "news/NewsEdit.h"

#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/AppHelp.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/output/PrintFile.h"
#include "toolkit/output/PrintFont.h"
#include "toolkit/output/PrintSettings.h"

#include "platform/comm/Larnix.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Print.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/NewsDataObject.h"
#include "tables/RecordTransfer.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QObject>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <stdexcept>

namespace {

constexpr long kNewsEditSearchEnd = 0xFFFFFF;
constexpr int kNewsEditTabSize = 8;

// The view's own mouse handling: a press on a mark starts the instrument drag, and the context menu
// is the view's, not the text widget's.
class NewsEditViewportFilter : public QObject {
public:
    explicit NewsEditViewportFilter(CNewsEdit& edit) : m_edit(edit) {}

    // Returning true consumes the event, so the text widget neither starts a selection on a mark
    // nor opens its own menu; false lets it handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* viewport = qobject_cast<QWidget*>(watched);
        if (!viewport)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton)
                return false;
            const QPoint at = viewport->mapToParent(me->position().toPoint());
            return m_edit.DragInstrumentAt(POINT{at.x(), at.y()});
        }
        if (event->type() == QEvent::ContextMenu) {
            auto* ce = static_cast<QContextMenuEvent*>(event);
            // The screen position travels as two 16-bit halves, x low and y high; the mask keeps a
            // negative coordinate within its half, so x = -5 is packed as 0xFFFB.
            m_edit.SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(m_edit.GetSafeHwnd().ToParam()),
                               MAKELPARAM(static_cast<unsigned>(ce->globalPos().x()) & 0xFFFF,
                                          static_cast<unsigned>(ce->globalPos().y()) & 0xFFFF));
            return true;
        }
        return false;
    }

private:
    CNewsEdit& m_edit;
};

// The LOGFONT bytes the view never takes from a chosen or stored font.
void ClearNewsEditFontBytes(LOGFONT& lf)
{
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = 0;
}

// Tabs as spaces up to the next stop of eight characters.
QString ExpandNewsTabs(const QString& line)
{
    // The output length serves as the column, so a tab after "ab" adds 8 - 2 % 8 = 6 blanks, and
    // one that already stands on a stop adds a full 8.
    QString out;
    for (QChar c : line) {
        if (c == QLatin1Char('\t'))
            out += QString(kNewsEditTabSize - out.size() % kNewsEditTabSize, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}

// The rows of one paragraph broken at blanks to fit the width; a word wider than the width is broken
// where it no longer fits.
void WrapNewsParagraph(const Dc& dc, const QString& paragraph, int width, QStringList& rows)
{
    const QString text = ExpandNewsTabs(paragraph);
    if (text.isEmpty()) {
        rows << QString();
        return;
    }
    const auto fits = [&](const QString& s) { return dc.GetTextExtent(s).cx <= width; };
    qsizetype start = 0;
    // Takes the longest piece that fits, then steps back to just after its last blank. With room
    // for 7 equal-width characters, "buy sell now" first reaches "buy sel", goes back to "buy ",
    // then gives "sell " and "now".
    while (start < text.size()) {
        qsizetype end = start;
        qsizetype lastBreak = -1;
        while (end < text.size() && fits(text.mid(start, end - start + 1))) {
            if (text[end] == QLatin1Char(' '))
                lastBreak = end;
            ++end;
        }
        if (end >= text.size()) {
            rows << text.mid(start);
            return;
        }
        // A blank at the very start of the row does not count as a break. Each branch leaves end
        // past start, so the loop advances.
        if (lastBreak > start)
            end = lastBreak + 1;
        else if (end == start)
            end = start + 1;  // not even one character fits: one a row
        rows << text.mid(start, end - start);
        start = end;
    }
}

// The first occurrence of the name, case-sensitive, with no letter, digit or low line beside it and
// ending within the searched range, as the view's whole-word search finds it; -1 when there is none.
qsizetype FindNewsEditWord(const QString& text, const QString& name)
{
    if (name.isEmpty())
        return -1;
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    // A rejected hit moves the search on by one character. "ABC" in "ABCD, ABC" is refused at 0
    // because of the D, and found at 6, where the text ends right behind it.
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype after = at + name.size();
        if (after > kNewsEditSearchEnd)
            return -1;
        if ((at == 0 || !isWordChar(text[at - 1])) && (after >= text.size() || !isWordChar(text[after])))
            return at;
    }
    return -1;
}

}  // namespace

CNewsEdit::CNewsEdit()
{
    const QString stored = ReadProfileString(QStringLiteral("Font"), QStringLiteral("NewsEdit"));
    // An empty or unreadable setting gives the lists' font.
    if (stored.isEmpty() || !StringToFont(stored, &m_logFont))
        CFECurWnd::CListFont().GetLogFont(&m_logFont);
    ClearNewsEditFontBytes(m_logFont);
    MakeFont();
    MapCommand(ID_EDIT_COPY, &CNewsEdit::OnCopy);
    MapUpdateCommand(ID_EDIT_COPY, &CNewsEdit::OnUpdateCopy);
    MapCommand(ID_FILE_PRINT, &CNewsEdit::OnPrint);
    MapUpdateCommand(ID_FILE_PRINT, &CNewsEdit::OnUpdatePrint);
    MapCommand(ID_FONT_WND, &CNewsEdit::OnFontCommand);
    MapMessage(WM_FE_SETHELPCONTEXT, &CNewsEdit::OnSetHelpContext);
}

CNewsEdit::~CNewsEdit()
{
    // The window goes while the object is still a CNewsEdit; from the base destructor the
    // OnDestroy below would no longer be called.
    if (GetSafeHwnd())
        DestroyWindow();
    // A font chosen in the dialog reaches the profile only here, so of several views the one
    // destroyed last decides the stored font.
    GetProfileWriter().WriteProfileString(QStringLiteral("Font"), QStringLiteral("NewsEdit"), FontToString(m_logFont));
}

BOOL CNewsEdit::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return RichEditCtrl::Create(style, rect, parent, id);
}

int CNewsEdit::OnCreate(CREATESTRUCT* cs)
{
    if (RichEditCtrl::OnCreate(cs) == -1)
        return -1;
    HideCaret();
    if (auto* text = qobject_cast<QTextEdit*>(GetWidget())) {
        // The filter has no Qt parent: m_viewportFilter owns it. It refers to this view, so
        // OnDestroy takes it off the viewport.
        m_viewportFilter = std::make_unique<NewsEditViewportFilter>(*this);
        text->viewport()->installEventFilter(m_viewportFilter.get());
    }
    return 0;
}

void CNewsEdit::OnDestroy()
{
    Window* main = AfxGetMainWnd();
    if (main) {
        Hwnd active;
        // The answer comes back through the address of a local, so this has to be a send, not a
        // post. An active view clears that entry before it goes.
        main->SendMessage(WM_FE_ACTIVEWINDOW, 1, reinterpret_cast<LPARAM>(&active));
        if (active == GetSafeHwnd())
            SetActiveToolkitWindow(nullptr);
    }
    if (auto* text = qobject_cast<QTextEdit*>(GetWidget()); text && m_viewportFilter)
        text->viewport()->removeEventFilter(m_viewportFilter.get());
    RichEditCtrl::OnDestroy();
}

void CNewsEdit::MakeFont()
{
    m_font.DeleteObject();
    m_font.CreateFontIndirect(m_logFont);
}

// Changes just the parts of the default format named in the mask. CFE_AUTOCOLOR has to go, as it
// would override the colour set below. Weights above 400 count as bold: 700 does, 400 does not.
// MakeFont must have built m_font from the same m_logFont before.
void CNewsEdit::ApplyFont()
{
    CHARFORMAT format;
    GetDefaultCharFormat(format);
    format.dwMask |= CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_COLOR;
    format.szFaceName = FaceName(m_logFont);
    format.bCharSet = m_logFont.lfCharSet;
    format.bPitchAndFamily = m_logFont.lfPitchAndFamily;
    format.dwEffects &= ~(CFE_BOLD | CFE_ITALIC | CFE_AUTOCOLOR);
    if (m_logFont.lfWeight > 400)
        format.dwEffects |= CFE_BOLD;
    if (m_logFont.lfItalic)
        format.dwEffects |= CFE_ITALIC;
    format.crTextColor = GetAppColor(kNewsColorFolder, 5);
    SetDefaultCharFormat(format);
    SetFont(m_font.ToQFont(DeviceDpiY(GetWidget())), FALSE);
}

// Splits the keywords into names, keeps those that are known issues, then searches the text for
// each. Positions belong to the text as it is now, so the text must be in the view before this
// call.
void CNewsEdit::MarkInstrumentNames(const QString& keywords)
{
    m_marks.clear();
    QString line;
    for (QChar c : keywords) {
        if (c != QLatin1Char('\n')) {
            line += c;
            continue;
        }
        // Keywords written with CR LF line ends name the same instruments.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        CIssuesWideItem issue(line);
        if (!line.isEmpty() && LookupIssue(issue))
            m_marks.push_back(Mark{line});
        line.clear();
    }
    auto* view = qobject_cast<QTextEdit*>(GetWidget());
    if (!view) {
        SetSel(0, 0);
        return;
    }
    // The text read once for every name, and the marks made in one edit of the document, which lays the
    // text out again once rather than after every mark.
    const QString text = view->toPlainText();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    bold.setForeground(QColor(GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)));
    QTextCursor cursor(view->document());
    bool editing = false;
    for (Mark& mark : m_marks) {
        const qsizetype at = FindNewsEditWord(text, mark.name);
        // The mark stays in the list with start -1, which DragInstrumentAt passes over.
        if (at < 0)
            continue;
        // Plain-text offsets serve as cursor positions, since the document counts one position for
        // each paragraph end just as the text has one line feed.
        mark.start = static_cast<long>(at);
        mark.end = static_cast<long>(at + mark.name.size());
        if (!editing) {
            cursor.beginEditBlock();
            editing = true;
        }
        cursor.setPosition(static_cast<int>(mark.start));
        cursor.setPosition(static_cast<int>(mark.end), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(bold);
    }
    if (editing)
        cursor.endEditBlock();
    SetSel(0, 0);
}

bool CNewsEdit::DragInstrumentAt(POINT point)
{
    const long position = CharFromPos(point);
    for (const Mark& mark : m_marks) {
        // A mark from 10 to 13 covers three characters, and 13 still counts. When marks overlap,
        // the first in keyword order is taken.
        if (mark.start < 0 || position < mark.start || position > mark.end)
            continue;
        SetSel(mark.start, mark.end);
        CDataDriver records;
        records.SetClassTag(QStringLiteral("ONLY_ISSUE"));
        records.SetTableName(QStringLiteral("Issue"));
        records.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
        records.AddRows(1);
        records.SetString(0, 0, mark.name);
        // Without a transfer object nothing is dragged, yet the mark is selected and the press
        // counts as handled.
        if (RecordTransfer* transfer = GetRecordTransfer())
            transfer->DragCopy(records.Serialize());
        SetFocus();
        return true;
    }
    return false;
}

void CNewsEdit::OnLButtonDown(UINT flags, POINT point)
{
    if (!DragInstrumentAt(point))
        RichEditCtrl::OnLButtonDown(flags, point);
}

void CNewsEdit::OnRButtonDown(UINT flags, POINT point)
{
    SetFocus();
    RichEditCtrl::OnRButtonDown(flags, point);
}

void CNewsEdit::OnContextMenu(Window*, POINT point)
{
    SetFocus();
    ShowToolkitContextMenu(*this, IDR_LIST1, 0, point, [](Menu&) {});
}

void CNewsEdit::OnSetFocus(Window* oldWindow)
{
    RichEditCtrl::OnSetFocus(oldWindow);
    SetActiveToolkitWindow(this);
}

BOOL CNewsEdit::OnHelpInfo(HELPINFO*)
{
    return static_cast<BOOL>(OpenHelpForContext(m_nHelpContext));
}

LRESULT CNewsEdit::OnSetHelpContext(WPARAM wParam, LPARAM)
{
    return ChangeHelpContext(*this, m_nHelpContext, wParam);
}

void CNewsEdit::OnCopy()
{
    if (auto* text = qobject_cast<QTextEdit*>(GetWidget()))
        text->copy();
}

void CNewsEdit::OnUpdateCopy(CmdUI* ui)
{
    long start = 0;
    long end = 0;
    GetSel(start, end);
    ui->Enable(start != end);
}

void CNewsEdit::OnPrint()
{
    if (IsPrintToFileSet())
        PrintToFile();
    if (IsPrintHardcopySet())
        PrintText();
}

void CNewsEdit::OnUpdatePrint(CmdUI* ui)
{
    ui->Enable(GetLineCount() > 0);
}

void CNewsEdit::OnFontCommand()
{
    FontDialog dialog(&m_logFont, CF_SCREENFONTS, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    // m_logFont must be complete before MakeFont, and MakeFont must run before ApplyFont, which
    // uses the built font. SetFont is told there not to redraw, hence the redraw at the end.
    dialog.GetCurrentFont(&m_logFont);
    ClearNewsEditFontBytes(m_logFont);
    MakeFont();
    ApplyFont();
    RedrawWithDescendants(*this);
}

void CNewsEdit::PrintText()
{
    PrintDialog dialog(false, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION | PD_NOPAGENUMS, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    if (const std::unique_ptr<PrinterDc> dc = dialog.CreatePrinterDC())
        PrintTextTo(*dc);
}

int CNewsEdit::PrintTextTo(PrinterDc& dc)
{
    const auto printPages = [this](PrinterDc& page, int lineHeight) {
        const int width = page.GetDeviceCaps(HORZRES);
        // VERTRES 3000 with a line height of 40 gives 75 rows a page, so 160 rows take three
        // pages. The floor of one row keeps the page loop advancing.
        const int perPage = std::max(1, page.GetDeviceCaps(VERTRES) / lineHeight);
        // Splitting an empty text still yields one empty paragraph, and that one empty row, so it
        // prints one blank page.
        QStringList rows;
        for (const QString& paragraph : GetWindowText().split(QLatin1Char('\n')))
            WrapNewsParagraph(page, paragraph, width, rows);
        // The text goes on over as many pages as it needs.
        int pages = 0;
        for (qsizetype first = 0; first < rows.size(); first += perPage) {
            // A failed page call leaves both loops by exception, and PrintTextDocument aborts the
            // document.
            CheckPrintStep(page.StartPage());
            ++pages;
            for (qsizetype i = first; i < std::min(rows.size(), first + perPage); ++i)
                page.TextOut(0, static_cast<int>(i - first) * lineHeight, rows[i]);
            CheckPrintStep(page.EndPage());
        }
        return pages;
    };
    return PrintTextDocument(dc, MakeLocalizedString(IDS_KVZNEWS), "News printing error\n", printPages);
}

void CheckPrintStep(int result)
{
    // Page calls report success with a positive number; 0 and negative codes such as SP_ERROR
    // count as failure.
    if (result <= 0)
        throw std::runtime_error("print");
}

int PrintTextDocument(PrinterDc& dc, const QString& title, const char* errorLine,
                      const std::function<int(PrinterDc& dc, int lineHeight)>& body)
{
    const WaitCursor wait;
    if (dc.StartDoc(title) == SP_ERROR) {
        LarnixPrint("%s", errorLine);
        return 0;
    }
    const CPrintFont font(dc);
    // The print font must not be selected any more when its destructor runs, so both ways out put
    // the previous one back.
    const Font previous = dc.SelectObject(font);
    try {
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        // Height 30 with external leading 2 gives 32; the floor of 1 keeps the body from dividing
        // by zero.
        const int pages = body(dc, std::max(1, tm.tmHeight + tm.tmExternalLeading));
        dc.SelectObject(previous);
        // Checked inside the try, so a document that fails at its very end returns 0 too, even if
        // its pages went through.
        CheckPrintStep(dc.EndDoc());
        return pages;
    } catch (const std::exception&) {
        LarnixPrint("%s", errorLine);
        dc.AbortDoc();
        dc.SelectObject(previous);
        return 0;
    }
}

bool CNewsEdit::PrintToFile()
{
    return PrintViewToFile(*this);
}

bool PrintViewToFile(const RichEditCtrl& view)
{
    try {
        CPrintFile file;
        for (int line = 0, count = view.GetLineCount(); line < count; ++line)
            file.Write(view.GetLine(line));
        // Closed inside the try so that a file error raised on closing also returns false.
        file.Close();
        return true;
    } catch (const CFileException&) {
        return false;
    }
}
