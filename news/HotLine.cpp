/*
 * Shows one waiting message at a time, with its time, the number waiting and two buttons. Messages
 * come from two places: notices kept in m_admin, which go first, and rows of the hot news table.
 * Table notices arrive on library threads and are merged into one posted WM_HOTLINE_UPDATE, so the
 * controls are touched on the window's thread. A change sets m_bRepaint and invalidates the line,
 * and the paint that follows fills the children. Table rows are read under the table's lock.
 */
#include "news/HotLine.h"

#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/WideText.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"

#include "link/Link.h"
#include "link/XHandle.h"
#include "link/MomentText.h"
#include "link/MsgRecord.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/os/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ExchangeClock.h"

#include <algorithm>

namespace {

const QString kHotLineSection = QStringLiteral("HotLine");
const QString kHotLineStackAdmin = QStringLiteral("StackAdmin");
const QString kHotLineStackNews = QStringLiteral("StackNews");

// Indices into the kColorFolder group of the colour table, looked up by GetAppColor.
constexpr int kHotLineBk = 2;
constexpr int kHotLineText = 5;
constexpr int kHotLineActive = 15;
constexpr int kHotLineActiveNotSys = 16;

// The labels keep their text on one line as typed: no '&' underlines.
constexpr DWORD kHotLineLabel = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_SUNKEN;
constexpr DWORD kHotLineButton = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;

// The unit of the line's height and layout: the dialog font's height plus 2 pixels.
int HotLineRowUnit()
{
    // The high word of the base units is the font height: 0x00100008 gives 16, so the unit is 18.
    return static_cast<int>((static_cast<std::uint32_t>(GetDialogBaseUnits()) >> 16) & 0xFFFF) + 2;
}

// Without a profile path the default is returned and no file is read.
int ReadHotLineInt(const QString& key, int defaultValue)
{
    const QString profile = GetProfileWriter().Path();
    if (profile.isEmpty())
        return defaultValue;
    return GetPrivateProfileInt(kHotLineSection.toStdString(), key.toStdString(), defaultValue, profile.toStdString());
}

}  // namespace

// Both buttons end in TakeCurrent and differ just in whether a news item is also opened.
// WM_LOGIN_OK is answered with 0 and has no effect here.
CHotLine::CHotLine(StreamRegistry& registry) : CFECurWnd(0), m_registry(registry), m_nRowUnit(HotLineRowUnit())
{
    MapMessage(WM_HOTLINE_UPDATE, &CHotLine::OnUpdate);
    MapMessage(WM_LINK_COMMANDERS, &CHotLine::OnCommandersNotice);
    MapMessage(WM_LOGIN_OK, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    MapMessage(WM_FE_SETTINGSCHANGED, &CHotLine::OnSettingsChanged);
    MapCommand(kOpenId, [this] { TakeCurrent(true); });
    MapCommand(kDismissId, [this] { TakeCurrent(false); });
}

// Destroying the window here still reaches this class's OnDestroy, which takes the listener off
// before m_pNews is freed.
CHotLine::~CHotLine()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CHotLine::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                      Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    // A table that cannot be made throws XHandle; it is turned into a null pointer so that this
    // failure and one of CreateChildren share the same way out.
    try {
        m_pNews = std::make_unique<WholeTable<THotNewsDataObject<CNewsItem>>>(m_registry);
    } catch (const XHandle&) {
        m_pNews.reset();
    }
    if (!m_pNews || !CreateChildren()) {
        DestroyWindow();
        return FALSE;
    }
    const Moment since = ExchangeClockNow();
    // The stack size and start moment must be in the table before Open starts the stream.
    ReadSettings(since);
    // Told before the stream opens, so that no news of the first moments goes unseen.
    static const ListenerRoutines routines{&CHotLine::OnTableReset, &CHotLine::OnTableRowsMoved, &CHotLine::OnTableRow,
                                           &CHotLine::OnTableRow, &CHotLine::OnTableRow};
    // The target is stored before the listener is added, because a notice may come on another
    // thread at once and needs a window to post to.
    m_target.store(GetSafeHwnd());
    m_pNews->AddListener(&routines, this);
    m_pNews->Open(1);
    AddCommandersWindow(GetSafeHwnd());
    AddLinkStateWindow(GetSafeHwnd());
    // Nothing waits yet, so the children start hidden; FillChildren shows them once the count is
    // above 0.
    for (Window* child : {static_cast<Window*>(&m_open), static_cast<Window*>(&m_dismiss),
                          static_cast<Window*>(&m_text), static_cast<Window*>(&m_time), static_cast<Window*>(&m_count)})
        child->ShowWindow(SW_HIDE);
    return TRUE;
}

bool CHotLine::CreateChildren()
{
    // A placeholder size; OnSize gives the real places.
    const RECT small{0, 0, 12, 12};
    if (!m_open.Create(QString(), kHotLineButton, small, this, kOpenId) ||
        !m_dismiss.Create(QStringLiteral("X"), kHotLineButton, small, this, kDismissId) ||
        !m_text.Create(QString(), kHotLineLabel | SS_LEFT, small, this, kTextId) ||
        !m_time.Create(QString(), kHotLineLabel | SS_CENTER, small, this, kTimeId) ||
        !m_count.Create(QString(), kHotLineLabel | SS_CENTER, small, this, kCountId))
        return false;
    const QFont font = CListFont().ToQFont(DeviceDpiY(GetWidget()));
    for (Window* child : {static_cast<Window*>(&m_open), static_cast<Window*>(&m_dismiss),
                          static_cast<Window*>(&m_text), static_cast<Window*>(&m_time), static_cast<Window*>(&m_count)})
        child->SetFont(font, FALSE);
    return true;
}

// Values are written back after reading, so a first run leaves the defaults 1 and 2 in the profile
// for the user to edit. The admin stack is raised to at least 1, so 0 or -3 becomes 1; the news
// stack is passed on as read.
void CHotLine::ReadSettings(const Moment& since)
{
    CProfileWriter& writer = GetProfileWriter();
    m_nStackAdmin = std::max(ReadHotLineInt(kHotLineStackAdmin, 1), 1);
    writer.WriteProfileInt(kHotLineSection, kHotLineStackAdmin, m_nStackAdmin);
    const int stackNews = ReadHotLineInt(kHotLineStackNews, 2);
    writer.WriteProfileInt(kHotLineSection, kHotLineStackNews, stackNews);
    m_pNews->SetStack(stackNews, since);
}

// The listener goes first, so that closing the table does not call back into a line being taken
// down. The table object itself lives on until the destructor.
void CHotLine::OnDestroy()
{
    if (m_pNews) {
        m_pNews->RemoveListener(this);
        m_pNews->Close();
    }
    RemoveCommandersWindow(GetSafeHwnd());
    RemoveLinkStateWindow(GetSafeHwnd());
    m_target.store(Hwnd{});
    m_labelBrush.DeleteObject();
    CFECurWnd::OnDestroy();
}

// --- the table object's notices, on the library's threads

void CHotLine::OnTableReset(void* line) { static_cast<CHotLine*>(line)->RequestUpdate(); }
void CHotLine::OnTableRowsMoved(void* line, int, int) { static_cast<CHotLine*>(line)->RequestUpdate(); }
void CHotLine::OnTableRow(void* line, int) { static_cast<CHotLine*>(line)->RequestUpdate(); }

// Called on library threads. exchange returns the old flag, so the first notice of a burst posts
// and the rest return: five rows before the handler runs make one update.
void CHotLine::RequestUpdate()
{
    if (m_bUpdatePending.exchange(true))
        return;
    // If the post fails no handler will clear the flag, so it is cleared here; otherwise each
    // later notice would be dropped.
    if (!::PostMessage(m_target.load(), WM_HOTLINE_UPDATE, 0, 0))
        m_bUpdatePending.store(false);
}

// --- what waits

int CHotLine::GetMode() const
{
    // 1 means an admin notice is on show, 2 a news item, 0 nothing. Notices win, so news stays
    // behind them until they are dismissed.
    if (!m_admin.empty())
        return 1;
    return m_pNews && m_pNews->GetCount() > 0 ? 2 : 0;
}

// Both sources count, whichever is on show: two notices and three news items give 5.
int CHotLine::GetItemCount() const
{
    return (m_pNews ? m_pNews->GetCount() : 0) + static_cast<int>(m_admin.size());
}

LRESULT CHotLine::OnUpdate(WPARAM, LPARAM)
{
    // Cleared first: a row that comes while this runs asks for the next update.
    m_bUpdatePending.store(false);
    if (!m_pNews)
        return 0;
    ++m_nUpdates;
    QString critical;
    {
        // The lock covers the test, the copy and the removal, so the row removed is the row that
        // was read.
        TableLock lock(m_pNews->Lock());
        CNewsItem first;
        if (m_pNews->GetCount() > 0 && m_pNews->CopyItemById(m_pNews->GetItemId(0), first) && first.m_bAdmin) {
            critical = QStringLiteral("(") + FormatMomentDateTime(first.moment) + QStringLiteral(")  ") + first.subject;
            // Its row-deleted notice brings the next update, which repaints.
            m_pNews->RemoveNewsById(first.id);
        }
    }
    // The text is null unless a critical item was found. The box opens after the lock is released,
    // because it runs its own message loop and would keep other threads out of the table. The item
    // is already removed by then, so an update handled during the box does not show it again.
    if (!critical.isNull()) {
        MessageBox(critical, MakeLocalizedString(IDS_CRITICALMSG), MB_OK | MB_ICONWARNING);
        return 0;
    }
    MarkForRepaint();
    return 0;
}

LRESULT CHotLine::OnCommandersNotice(WPARAM, LPARAM lParam)
{
    // The copy is the window layer's, freed after this returns.
    auto* notice = reinterpret_cast<LarnixMsg*>(lParam);
    const char* narrow = nullptr;
    // A notice that does not parse as a single text is dropped without a trace on the line.
    if (!notice || !ParseMessage(notice, "c", &narrow) || !narrow)
        return 0;
    // An unset language is set to ENG for the whole program, not just for this text.
    if (CurrentLanguageCode.Get().isEmpty())
        CurrentLanguageCode = QStringLiteral("ENG");
    // The language picks the code page: KKZ texts are read as 1253, others go through
    // ConvertToWide. The result is a QString of its own, so nothing kept refers to the message.
    const QString text = CurrentLanguageCode.Get() == QLatin1String("KKZ")
                             ? QString::fromStdU16String(ConvertCp1253ToWide(narrow))
                             : ConvertToWide(narrow, 0);
    // Newest first, as FillChildren and TakeCurrent use the front. The time is that of arrival by
    // the exchange clock.
    m_admin.push_front({ExchangeClockNow(), text});
    MarkForRepaint();
    return 0;
}

void CHotLine::MarkForRepaint()
{
    m_bRepaint = true;
    // The whole line: a one-pixel update of the window layer is not always painted.
    Invalidate(FALSE);
}

// Removes the message on show. The mode is worked out afresh, so a notice that came in since the
// last paint is the one removed.
void CHotLine::TakeCurrent(bool open)
{
    switch (GetMode()) {
    // A notice has nothing more to open, so both buttons just drop it.
    case 1:
        m_admin.pop_front();
        MarkForRepaint();
        break;
    case 2: {
        int id = 0;
        {
            // Reading the current id and removing it are one step under the lock, so another
            // thread cannot change the current row in between. The parent is told afterwards, with
            // the id in lParam.
            TableLock lock(m_pNews->Lock());
            id = m_pNews->GetCurrentId();
            m_pNews->RemoveNewsById(id);
        }
        if (open && GetParent())
            GetParent()->PostMessage(WM_TAB_SHOWNEWS, 0, id);
        break;
    }
    default:
        break;
    }
}

// --- painting

void CHotLine::OnPaint()
{
    // The line itself draws nothing; a paint asked for by a change fills the children.
    if (m_bRepaint)
        FillChildren();
}

void CHotLine::FillChildren()
{
    // Cleared before the work, so a change marked from here on leads to another fill.
    m_bRepaint = false;
    ++m_nFills;
    QString count;
    QString time;
    QString message;
    if (GetMode() == 1) {
        const AdminMessage& newest = m_admin.front();
        message = newest.text;
        time = FormatMomentDateTimeShort(newest.moment);
        m_bEmphasis = true;
        m_open.SetWindowText(MakeLocalizedString(IDS_ADMIN));
    } else if (GetMode() == 2 && m_pNews->SelectItem(0)) {
        // SelectItem(0) has made row 0 the current one, the row TakeCurrent later removes. `shown`
        // refers into the table, so the lock is held until its fields are used.
        TableLock lock(m_pNews->Lock());
        const CNewsItem& shown = m_pNews->Current();
        time = FormatMomentDateTimeShort(shown.moment);
        message = shown.subject;
        m_bEmphasis = shown.priority;
        m_open.SetWindowText(shown.source_id);
    }
    // With nothing waiting the texts are empty, the buttons are disabled and the children are
    // hidden.
    const int n = GetItemCount();
    if (n > 0)
        count = QString::number(static_cast<unsigned>(n));
    m_open.EnableWindow(n > 0);
    m_dismiss.EnableWindow(n > 0);
    m_count.SetWindowText(count);
    m_time.SetWindowText(time);
    m_text.SetWindowText(QStringLiteral(" ") + message);
    for (Window* child : {static_cast<Window*>(&m_open), static_cast<Window*>(&m_dismiss),
                          static_cast<Window*>(&m_text), static_cast<Window*>(&m_time), static_cast<Window*>(&m_count)})
        child->ShowWindow(n > 0 ? SW_SHOW : SW_HIDE);
}

const Brush* CHotLine::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    // Just the message and time labels get the line's colours, and just while something waits; the
    // rest is left to the base class.
    if ((control != &m_text && control != &m_time) || ctlColor != CTLCOLOR_STATIC || GetItemCount() <= 0)
        return CFECurWnd::OnCtlColor(dc, control, ctlColor);
    int colour = kHotLineText;
    // Plain text uses index 5. An emphasised item uses 15 if the current row's source is QVL, else
    // 16.
    if (m_bEmphasis) {
        TableLock lock(m_pNews->Lock());
        colour = m_pNews->Current().source_id == QLatin1String("QVL") ? kHotLineActive : kHotLineActiveNotSys;
    }
    dc->SetTextColor(GetAppColor(kColorFolder, colour));
    // The brush is a member because the caller uses the returned pointer after this method ends.
    m_labelBrush.CreateSolidBrush(GetAppColor(kColorFolder, kHotLineBk));
    return &m_labelBrush;
}

void CHotLine::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    const int h = m_nRowUnit;
    const int y = 2;
    const int height = h - 2;
    // Sizing can come during the base Create. The count label is created last, so its handle means
    // the other children exist too.
    if (!m_count.GetSafeHwnd())
        return;
    // With h = 18 and cx = 800 the count takes 0 to 36, the time 36 to 126, the text 126 to 686,
    // the open button 692 to 778 and the dismiss button 782 to 800. The text gives way first: its
    // width stops at 0 on a narrow line.
    m_count.MoveWindow(0, y, 2 * h, height);
    m_time.MoveWindow(2 * h, y, 5 * h, height);
    m_text.MoveWindow(7 * h, y, std::max(cx - 13 * h - 6, 0), height);
    m_open.MoveWindow(cx - 6 * h, y, 5 * h - 4, height);
    m_dismiss.MoveWindow(cx - h, y, h, height);
}

// A press on the line drags news row 0; admin notices are not table rows and cannot be dragged.
void CHotLine::OnLButtonDown(UINT flags, POINT point)
{
    if (GetMode() == 2)
        m_pNews->DragRow(0, 0);
    CFECurWnd::OnLButtonDown(flags, point);
}

// Colours are fetched at each OnCtlColor, so repainting the labels is enough to show a new table;
// other settings changes are ignored.
LRESULT CHotLine::OnSettingsChanged(WPARAM wParam, LPARAM)
{
    if (wParam != kColorTableChanged)
        return 0;
    Invalidate(TRUE);
    m_dismiss.Invalidate(TRUE);
    m_text.Invalidate(TRUE);
    m_time.Invalidate(TRUE);
    return 0;
}
