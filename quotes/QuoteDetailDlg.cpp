/*
 * Runs a dialog strip in which the user picks an instrument and reads its trade figures, with work
 * split over two threads. Listener callbacks on the stream's thread set atomic stale flags and
 * invalidate the window; the next paint clears the flags and refills what they name. A pick in the
 * combo or a drop is posted to the parent as WM_FE_SETISSUE, and the strip takes the new
 * instrument when the parent calls SetIssue. SetIssue also chooses a view currency and sends it
 * through the strip's own message handler, so the stored currency and the label follow it.
 */
#include "quotes/QuoteDetailDlg.h"

#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/ToolkitUtilities.h"
#include "toolkit/colours/DialogFont.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/ControlRect.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/StandardCommands.h"

#include "link/Bcd.h"
#include "link/MomentText.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DeferredControls.h"
#include "platform/ui/DialogFontScope.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurRate.h"
#include "tables/DataDriver.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/RecordTransfer.h"

#include <QStringList>

#include <memory>

namespace {

// These three numbers must equal the list, chart and chart properties commands in QuotesWnd.cpp,
// because the bar forwards them to its parent unchanged.
constexpr UINT kDetailQuotesCommand = 1147;
constexpr UINT kDetailChartCommand = 1148;
constexpr UINT kDetailChartPropertiesCommand = 1144;
constexpr UINT kDetailPriceString = 568;
constexpr UINT kDetailYieldString = 569;
constexpr COLORREF kDetailYieldColor = 0xCCCCFF;
const QString kDetailPct = QStringLiteral("PCT");

// Gives "CQuotesWnd2" for 2. QuotesSection in QuotesWnd.cpp must build the same name, since the
// bar and the window share keys such as "Issue" and "ViewStop".
QString DetailSection(int n) { return QStringLiteral("CQuotesWnd%1").arg(n); }

// A price column of the instrument, in the view currency, read back and printed by its precision.
QString DetailPriceText(const CIssuesWideItem& issue, int column, const CurRate* rate)
{
    // GetColumnText takes the rate into account but yields only text, so the text is parsed into a
    // BCD price that FormatIssuePriceText can print for this instrument.
    QString shown;
    issue.GetColumnText(column, shown, rate);
    std::uint8_t price[8];
    SetBcdZero(price, kBcdPrice);
    BcdFromTextW(price, kBcdPrice, reinterpret_cast<const char16_t*>(shown.utf16()));
    QString text;
    FormatIssuePriceText(kBcdPrice, price, text, issue);
    return text;
}

}  // namespace

CDataDriver IssueNameRecords(const QString& issue)
{
    CDataDriver records;
    // OnDataDropped, here and in the quote window, looks the cell up by this column name, so a
    // rename must be made in all three places.
    records.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    records.AddRows(1);
    records.SetStringW(0, issue);
    return records;
}

int ReadQuotesProfileInt(const QString& section, const char* key, int defaultValue)
{
    // The text is trimmed and parsed in base ten: " 1 " gives 1, while "", "0x10" and a number too
    // large for an int all give the default.
    bool ok = false;
    const int value = ReadProfileString(section, QString::fromLatin1(key)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void AddPriceYieldItems(Menu& menu, const QString& issueName)
{
    // The menu is left alone for an empty or unknown name, for an instrument of another kind, and
    // when the menu has no Print item to anchor to.
    CIssuesWideItem issue(issueName);
    if (issueName.isEmpty() || !LookupIssue(issue) || !issue.IsKind1Or4())
        return;
    const int print = FindPrintMenuPos(menu);
    if (print < 0)
        return;
    // With Print at position 5 the separator goes to 6, Price to 7 and Yield to 8; whatever
    // followed Print moves down by three.
    const UINT after = static_cast<UINT>(print + 1);
    menu.InsertMenu(after, MF_BYPOSITION | MF_SEPARATOR);
    menu.InsertMenu(after + 1, MF_BYPOSITION | MF_STRING, ID_SHOWPRICE, MakeLocalizedString(kDetailPriceString));
    menu.InsertMenu(after + 2, MF_BYPOSITION | MF_STRING, ID_SHOWYIELD, MakeLocalizedString(kDetailYieldString));
}

int DetailComboWidth(int current, int sample, int scrollBar)
{
    return current < sample + scrollBar ? sample + scrollBar : 72;
}

// Insertion and deletion share one routine, because either one changes the list of names and may
// touch the watched row.
const ListenerRoutines CQuoteDetailDlg::kDetailListener = {
    &CQuoteDetailDlg::DetailReset,
    &CQuoteDetailDlg::DetailRowsMoved,
    &CQuoteDetailDlg::DetailRowInsertedOrDeleted,
    &CQuoteDetailDlg::DetailRowInsertedOrDeleted,
    &CQuoteDetailDlg::DetailRowChanged,
};

CQuoteDetailDlg::CQuoteDetailDlg() : CFECurDlg(FE_VIEWRATE | FE_VIEWSTOP | FE_NOFONTMENU, IDD_DETAILS)
{
    // A bar made in its window's font keeps it: its controls are not given the dialogs' font first.
    MapMessage(WM_INITDIALOG, [this](WPARAM, LPARAM) -> LRESULT {
        // Create sets this flag before the dialog is built, so the test already holds its final
        // value when WM_INITDIALOG arrives.
        if (!m_bControlsInBarFont)
            ApplyAppDialogFont(*this);
        return OnInitDialog();
    });
    MapControl(CBN_SELCHANGE, IDC_ISSUE_COMBO, [this] { OnIssueSelChange(); });
    MapControl(CBN_SELENDCANCEL, IDC_ISSUE_COMBO, [] {});
    MapControl(EN_SETFOCUS, IDC_HIDDEN_EDIT, [this] { OnHiddenEditFocus(); });
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapUpdateCommand(ID_EDIT_COPY, [this](CmdUI* ui) { ui->Enable(!m_strIssue.isEmpty()); });
    MapMessage(WM_FE_SETVIEWRATE, [this](WPARAM w, LPARAM l) -> LRESULT {
        const LRESULT accepted = OnSetViewRate(w, l);
        // The currency is copied only when the rate was accepted, and from the rate now in force
        // rather than from the message. The label itself is written later, by RefreshStale.
        if (accepted) {
            m_strCurrency = GetViewRate().currency;
            m_bCurrencyStale = true;
        }
        return accepted;
    });
    // Answered with 0 and without effect, so this message cannot replace the currency that
    // SetIssue chose.
    MapMessage(WM_FE_SETVIEWRATEIFSET, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    // The id is captured by value because the handlers run long after the loop variable is gone.
    for (const UINT id : {kDetailQuotesCommand, kDetailChartCommand, kDetailChartPropertiesCommand})
        MapCommand(id, [this, id] {
            if (GetParent())
                GetParent()->SendMessage(WM_COMMAND, id);
        });
    MapUpdateCommand(kDetailQuotesCommand, [this](CmdUI* ui) {
        const IQuoteDetailOwner* owner = Owner();
        ui->SetRadio(owner && !owner->ShowsChart());
    });
    MapUpdateCommand(kDetailChartCommand, [this](CmdUI* ui) {
        const IQuoteDetailOwner* owner = Owner();
        ui->SetRadio(owner && owner->ShowsChart());
    });
    MapCommand(ID_SHOWYIELD, [this] { OnShowYield(true); });
    MapCommand(ID_SHOWPRICE, [this] { OnShowYield(false); });
    MapUpdateCommand(ID_SHOWYIELD, [this](CmdUI* ui) { ui->SetRadio(Owner() && Owner()->ShowsYield()); });
    MapUpdateCommand(ID_SHOWPRICE, [this](CmdUI* ui) { ui->SetRadio(Owner() && !Owner()->ShowsYield()); });
}

CQuoteDetailDlg::~CQuoteDetailDlg()
{
    // The window is destroyed while this object is still whole, so that OnDestroy can still use
    // its members. The detach below does nothing when OnDestroy has already done it.
    if (GetSafeHwnd())
        DestroyWindow();
    DetachInstrumentList();
}

BOOL CQuoteDetailDlg::Create(Window* parent, const LOGFONT* font)
{
    // The hidden relay edit passes the focus on to the next pane when it gets it, which tabbing never
    // gives a hidden control: it is made only when asked for by its id.
    DeferredControlScope relay({IDC_HIDDEN_EDIT});
    // With no font, or one that cannot be made, the bar takes the ordinary path and WM_INITDIALOG
    // gives it the dialogs' font.
    m_bControlsInBarFont = false;
    Font given;
    if (!font || !given.CreateFontIndirect(*font))
        return CFECurDlg::Create(IDD_DETAILS, parent);
    DialogFontScope scope(given);
    m_barFont = given;
    // Set before the base call because WM_INITDIALOG is handled inside it; a failed creation takes
    // the flag back.
    m_bControlsInBarFont = true;
    if (CFECurDlg::Create(IDD_DETAILS, parent))
        return TRUE;
    m_bControlsInBarFont = false;
    return FALSE;
}

// Null when there is no parent or the parent does not implement the interface, so every caller
// tests the result.
IQuoteDetailOwner* CQuoteDetailDlg::Owner() const { return dynamic_cast<IQuoteDetailOwner*>(GetParent()); }

BOOL CQuoteDetailDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_DETAILS, this);
    m_issueCombo.SubclassDlgItem(IDC_ISSUE_COMBO, this);
    // The handle is stored before the listener is attached, since a notice may come on the
    // stream's thread at once and invalidates through this copy.
    m_hBar = GetSafeHwnd();
    AttachInstrumentList();
    return TRUE;
}

void CQuoteDetailDlg::OnDestroy()
{
    // Notices are stopped before the window is torn down. The flags are then raised so that a
    // window created again on this object fills everything at its first paint.
    DetachInstrumentList();
    m_bControlsInBarFont = false;
    m_bValuesStale = true;
    m_bListStale = true;
    m_bCurrencyStale = true;
    CFECurDlg::OnDestroy();
}

void CQuoteDetailDlg::AttachInstrumentList()
{
    // Detaching first keeps a repeated call from registering the bar twice. The table is
    // remembered in m_pListened, so removal goes to the object that was joined even if the global
    // has changed.
    DetachInstrumentList();
    if (!g_pNonIPOIssuesDataObject)
        return;
    m_pListened = g_pNonIPOIssuesDataObject;
    m_pListened->AddListener(&kDetailListener, this);
}

void CQuoteDetailDlg::DetachInstrumentList()
{
    // The listener is removed before the pointer is cleared, because the callbacks read
    // m_pListened through IsWatchedRow.
    if (m_pListened)
        m_pListened->RemoveListener(this);
    m_pListened = nullptr;
}

// --- the listener, on the stream's thread with the table's lock held

void CQuoteDetailDlg::InvalidateFromStream() { ::Invalidate(m_hBar); }

bool CQuoteDetailDlg::IsWatchedRow(int index) const
{
    // Reads the locked copy of the name, since m_strIssue belongs to the window's thread. The row
    // counts as watched only when searching for the name at this index returns the index itself.
    const QString issue = m_watchedIssue.Get();
    return !issue.isEmpty() && m_pListened && m_pListened->FindByName(issue, index) == index;
}

void CQuoteDetailDlg::DetailReset(void* context)
{
    // Each callback raises its flags before it invalidates; in the other order a paint could run
    // in between, find nothing stale and leave old values on screen.
    auto* bar = static_cast<CQuoteDetailDlg*>(context);
    bar->m_bValuesStale = true;
    bar->m_bListStale = true;
    bar->m_bCurrencyStale = true;
    bar->InvalidateFromStream();
}

void CQuoteDetailDlg::DetailRowsMoved(void* context, int, int)
{
    auto* bar = static_cast<CQuoteDetailDlg*>(context);
    // A move changes only the order of the names. The values are looked up by name, so they stay
    // valid.
    bar->m_bListStale = true;
    bar->InvalidateFromStream();
}

void CQuoteDetailDlg::DetailRowInsertedOrDeleted(void* context, int index)
{
    auto* bar = static_cast<CQuoteDetailDlg*>(context);
    bar->m_bListStale = true;
    if (bar->IsWatchedRow(index))
        bar->m_bValuesStale = true;
    bar->InvalidateFromStream();
}

void CQuoteDetailDlg::DetailRowChanged(void* context, int index)
{
    auto* bar = static_cast<CQuoteDetailDlg*>(context);
    // Changes to other instruments end here, so they cost the bar no repaint.
    if (!bar->IsWatchedRow(index))
        return;
    bar->m_bValuesStale = true;
    bar->InvalidateFromStream();
}

// --- the instrument

void CQuoteDetailDlg::SetIssue(const QString& issue)
{
    if (m_issueCombo.GetSafeHwnd()) {
        // A name that is not in the combo gives a negative index, which clears the selection.
        const int at = FindComboKey(issue, m_issueCombo);
        m_issueCombo.SetCurSel(at);
    }
    m_strIssue = issue;
    // The copy the stream's thread compares rows with; it must change together with m_strIssue.
    m_watchedIssue.Set(issue);
    m_nPercentFlag = IsIssuePricedInPercent(issue);
    QString currency;
    CIssuesWideItem item(issue);
    // Percent-priced instruments are shown in "PCT". Others keep the stored currency unless it is
    // empty or "PCT": going from a percent-priced bond to a share settled in SEK gives SEK, while
    // a stored EUR stays EUR. Auction and unknown instruments leave the text empty.
    if (issue.isEmpty())
        currency = GetBaseCurrencyCode();
    else if (m_nPercentFlag == 128)
        currency = kDetailPct;
    else if (LookupIssue(item))
        currency = item.IsAuctionIssue() ? QString()
                   : (m_strCurrency.isEmpty() || m_strCurrency == kDetailPct) ? item.settl_currency
                                                                               : m_strCurrency;
    m_bValuesStale = true;
    if (GetSafeHwnd()) {
        // Must be sent, not posted, because the message carries the address of a local string.
        // Without a window the chosen currency is not applied and m_strCurrency stays as it was.
        SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&currency));
        // The currency shown is the one kept, also when the bar had it already (a linked neighbour
        // set it): the label never names another.
        if (!currency.isEmpty() && m_strCurrency != GetViewRate().currency) {
            m_strCurrency = GetViewRate().currency;
            m_bCurrencyStale = true;
        }
        Invalidate();
    }
}

void CQuoteDetailDlg::LoadSettings(int n)
{
    const QString section = DetailSection(n);
    m_strIssue = ReadProfileString(section, QStringLiteral("Issue"));
    // The currency is read before SetIssue, which uses it to decide between the stored and the
    // settlement currency.
    m_strCurrency = ReadProfileString(section, QStringLiteral("Currency"));
    SetIssue(m_strIssue);
    m_bViewStop = ReadQuotesProfileInt(section, "ViewStop", 0);
}

void CQuoteDetailDlg::SaveSettings(int n)
{
    const QString section = DetailSection(n);
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileString(section, QStringLiteral("Issue"), m_strIssue);
    writer.WriteProfileString(section, QStringLiteral("Currency"), m_strCurrency);
    writer.WriteProfileInt(section, QStringLiteral("ViewStop"), m_bViewStop);
}

void CQuoteDetailDlg::FillIssueCombo()
{
    if (!m_issueCombo.GetSafeHwnd())
        return;
    // The names are gathered before the combo is emptied, so an exception while reading the rows
    // leaves the old list in place. Without a table the combo ends up empty.
    QStringList names;
    if (CNonIPOIssuesDataObject* list = g_pNonIPOIssuesDataObject) {
        for (const CIssuesSmallItem& row : list->Rows())
            names << row.GetName();
    }
    m_issueCombo.ResetContent();
    for (const QString& name : names)
        m_issueCombo.AddString(name);
    if (!m_strIssue.isEmpty())
        m_issueCombo.SetCurSel(FindComboKey(m_strIssue, m_issueCombo));
}

void CQuoteDetailDlg::OnIssueSelChange()
{
    const int at = m_issueCombo.GetCurSel();
    if (at < 0)
        return;
    m_issueCombo.GetLBText(at, m_strSelected);
    // Choosing the instrument already shown posts nothing, so its books are not reopened.
    if (m_strSelected == m_strIssue || !GetParent())
        return;
    // The string's ownership goes along with the message. The bar's own instrument is unchanged
    // until the parent answers by calling SetIssue.
    PostOwned(GetParent()->GetSafeHwnd(), WM_FE_SETISSUE, 0, std::make_unique<QString>(m_strSelected));
}

void CQuoteDetailDlg::OnHiddenEditFocus()
{
    // Posted, so the parent moves the focus after this focus change has finished rather than in
    // the middle of it.
    if (GetParent())
        GetParent()->PostMessage(WM_COMMAND, ID_NEXT_PANE);
}

void CQuoteDetailDlg::OnEditCopy()
{
    if (m_strIssue.isEmpty())
        return;
    if (RecordTransfer* transfer = GetRecordTransfer())
        transfer->PutOnClipboard(IssueNameRecords(m_strIssue).Serialize());
}

void CQuoteDetailDlg::OnShowYield(bool yield)
{
    if (IQuoteDetailOwner* owner = Owner())
        owner->SetShowYield(yield);
}

void CQuoteDetailDlg::OnLButtonDown(UINT flags, POINT point)
{
    SetFocus();
    // With a selection, the press starts a drag of the combo's current name and the base handler
    // is not called; with none, it is an ordinary click.
    const int at = m_issueCombo.GetSafeHwnd() ? m_issueCombo.GetCurSel() : -1;
    if (at < 0) {
        CFECurDlg::OnLButtonDown(flags, point);
        return;
    }
    QString name;
    m_issueCombo.GetLBText(at, name);
    CDataDriver records = IssueNameRecords(name);
    records.SetClassTag(QStringLiteral("class_CQuoteDetailDlg"));
    records.SetTableName(QStringLiteral("Issue"));
    if (RecordTransfer* transfer = GetRecordTransfer())
        transfer->DragCopy(records.Serialize());
}

int CQuoteDetailDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    const QString name = records->GetCellText(0, records->FindColumn(QStringLiteral("issue_name")));
    const int at = m_issueCombo.GetSafeHwnd() ? FindComboKey(name, m_issueCombo) : -1;
    // Only a name the combo lists is taken; 0 reports the drop as refused.
    if (name.isEmpty() || at < 0)
        return 0;
    m_issueCombo.SetCurSel(at);
    // Selecting from code raises no CBN_SELCHANGE, so the handler is called directly to tell the
    // parent.
    OnIssueSelChange();
    return 1;
}

const AcceptedDrop* CQuoteDetailDlg::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

// --- looks

COLORREF CQuoteDetailDlg::GetKeyColor(const QString& code)
{
    const IQuoteDetailOwner* owner = Owner();
    if (code == kDetailPct && owner && owner->ShowsYield())
        return kDetailYieldColor;
    return CFECurDlg::GetKeyColor(code);
}

void CQuoteDetailDlg::RedrawDialog()
{
    m_bValuesStale = true;
    CFECurDlg::RedrawDialog();
}

BOOL CQuoteDetailDlg::PaintWindow()
{
    // Refilled before the base paints, so that this paint already shows the new texts.
    RefreshStale();
    return CFECurDlg::PaintWindow();
}

void CQuoteDetailDlg::RefreshStale()
{
    // The flag is cleared before the fill, not after: a notice that arrives during the fill raises
    // it again and is served by the next paint instead of being lost.
    if (m_bValuesStale.exchange(false)) {
        try {
            FillValues();
        } catch (...) {
            // A value that cannot be shown leaves the others as they were.
        }
    }
    if (m_bListStale.exchange(false)) {
        try {
            FillIssueCombo();
        } catch (...) {
        }
    }
    if (m_bCurrencyStale.exchange(false))
        SetDlgItemText(IDC_CURRENCY, m_strCurrency);
}

void CQuoteDetailDlg::FillValues()
{
    CIssuesWideItem issue(m_strIssue);
    // Texts not assigned below stay empty, so an unknown or auction instrument blanks all five
    // fields and nothing of the previous instrument remains.
    QString last, moment, size, close, volume;
    if (!m_strIssue.isEmpty() && LookupIssue(issue) && !issue.IsAuctionIssue()) {
        const CurRate* rate = &GetViewRate();
        // Price, time and size of the last trade belong together: without a trade moment all three
        // are blank. Close and volume do not depend on it.
        if (!IsMomentNull(issue.trade_moment)) {
            last = DetailPriceText(issue, 36, rate);
            moment = FormatMomentDateTimeShort(issue.trade_moment);
            issue.GetColumnText(37, size, rate);
        }
        if (!IsBcdZero(issue.previous_close, kBcdPrice))
            close = DetailPriceText(issue, 38, rate);
        issue.GetColumnText(42, volume, rate);
    }
    // The fields are written only after every text is ready, so an exception above leaves all of
    // them untouched. The added space keeps the figure off the control's edge: "101.5" becomes
    // "101.5 ".
    const auto show = [this](int id, const QString& text) { SetDlgItemText(id, text.isEmpty() ? text : text + u' '); };
    show(IDC_LAST_SALE, last);
    show(IDC_MOMENT, moment);
    show(IDC_QUANTITY, size);
    show(IDC_PREV_CLOSE, close);
    show(IDC_TODAYS_VOL, volume);
}

void CQuoteDetailDlg::PrepareContextMenu(Menu& menu)
{
    if (IQuoteDetailOwner* owner = Owner())
        owner->AddWindowMenuItems(menu);
    AddPriceYieldItems(menu, m_strIssue);
}

// --- layout

void CQuoteDetailDlg::GetMinSize(SIZE* size)
{
    RECT r{};
    ControlClientRect(*this, IDC_QUANTITY, r);
    // Half the control's height is left as a margin: a field from y 24 to 44 ending at x 456 gives
    // 466 by 54.
    const int half = (r.bottom - r.top) / 2;
    size->cx = r.right + half;
    size->cy = r.bottom + half;
}

void CQuoteDetailDlg::LayoutControls()
{
    // Starts from the font the bar has and takes the parent's when the parent is a toolkit window.
    Font wanted = m_barFont;
    if (auto* parent = dynamic_cast<CFECurWnd*>(GetParent()))
        wanted.CreateFontIndirect(*parent->GetLogFont());
    // Given once: the controls keep the font they show until the window's font changes.
    if (wanted.IsValid() && !(m_bControlsInBarFont && wanted == m_barFont)) {
        // The controls receive the address of the member, which outlives this call; the local font
        // would not.
        m_barFont = wanted;
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(&m_barFont), TRUE);
        m_bControlsInBarFont = true;
    }
    Dc dc(GetClientWidget(), Dc::Mode::Measure);
    if (m_barFont.IsValid())
        dc.SelectObject(m_barFont);
    const auto extent = [&dc](const QString& text) { return dc.GetTextExtent(text); };
    // A label is its text's width and the few pixels a static keeps inside its edges.
    const auto label = [&dc](const QString& text) {
        SIZE s = dc.GetTextExtent(text);
        s.cx += 4;
        return s;
    };
    // Row height is 1.3 times the text height in whole pixels, so 16 gives 20.
    const auto high = [](const SIZE& s) { return s.cy * 13 / 10; };
    // Positions are returned in the bar's own coordinates. A missing control gives an empty
    // rectangle here and is skipped by move.
    const auto place = [this](int id) -> RECT {
        RECT r{};
        if (Window* w = GetDlgItem(id)) {
            w->GetWindowRect(&r);
            ScreenToClient(&r);
        }
        return r;
    };
    const auto move = [this](int id, int x, int y, int cx, int cy) {
        if (Window* w = GetDlgItem(id))
            w->MoveWindow(x, y, cx, cy);
    };

    RECT combo = place(IDC_ISSUE_COMBO);
    const int sample = extent(QStringLiteral("XXXXXXX")).cx;
    const int comboWidth = DetailComboWidth(combo.right - combo.left, sample, GetSystemMetrics(SM_CXVSCROLL));
    move(IDC_ISSUE_COMBO, combo.left, combo.top, comboWidth, combo.bottom - combo.top);
    // The later columns are placed from combo.right, so it must hold the new width before they are
    // computed.
    combo.right = combo.left + comboWidth;

    const SIZE currency = extent(QStringLiteral("XXXXX"));
    move(IDC_CURRENCY, combo.left, combo.bottom + 3, currency.cx, high(currency));

    const SIZE closeLabel = label(GetDlgItemText(IDC_STATIC_CLOSE));
    const int h = high(closeLabel);
    // The two labels meet at the combo's lower edge: with that at 24 and h at 20, the sale label
    // starts at 4 and the close label at 24.
    move(IDC_STATIC_CLOSE, combo.right, combo.bottom, closeLabel.cx, h);
    move(IDC_STATIC_SALE, combo.right, combo.bottom - h, closeLabel.cx, h);

    const int x1 = combo.right + closeLabel.cx + 5;
    const SIZE number = extent(QStringLiteral("000000000"));
    const int n = number.cx;
    const int h1 = high(number);
    // The first row keeps the template's top for the last sale field; the second row follows h1
    // below it.
    const int top = place(IDC_LAST_SALE).top;
    move(IDC_LAST_SALE, x1, top, n, h1);
    move(IDC_PREV_CLOSE, x1, top + h1, n, h1);
    const int momentWidth = extent(QStringLiteral("XX00/00/00 00:00XX")).cx;
    move(IDC_MOMENT, x1 + n, top, momentWidth, h1);
    const int x2 = x1 + n + momentWidth;
    move(IDC_QUANTITY, x2, top, n, h1);
    const int volumeWidth = extent(QStringLiteral("XXXXXXXXXXXXX")).cx;
    // Volume is wider than the quantity above it but ends at the same right edge: with x2 at 393,
    // n at 63 and a width of 91 it runs from 365 to 456. Its label ends 5 pixels to the left of
    // that.
    move(IDC_TODAYS_VOL, x2 + n - volumeWidth, top + h1, volumeWidth, h1);
    const SIZE volumeLabel = label(GetDlgItemText(IDC_STATIC_VOLUME));
    move(IDC_STATIC_VOLUME, x2 + n - volumeWidth - 5 - volumeLabel.cx, top + h1, volumeLabel.cx, volumeLabel.cy);
    Invalidate();
}
