/*
 * Keeps a list of one firm's quotes in step with three sources: dropped records, the instruments
 * table, and the currency and stop-order settings. A drop or paste on the list climbs through the
 * header to the window, which reads a firm name from the records, reopens the table object on it
 * and then tells its parent. Table changes go the other way: listeners attached by the list only
 * post messages, and the work is done when the list or the tab control handles them. A change of
 * firm or of the stop-order view closes the data object, sets the value and reopens it.
 */
#include "quotes/OwnQuotesWnd.h"

#include "quotes/MinderFontHelperWnd.h"

#include "quotes/QuoteDetailDlg.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ProfileWriter.h"

#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/IssuesWideDataObject.h"

#include <utility>

namespace {

const QString kOwnQuotesWndSection = QStringLiteral("COwnQuotesWnd");

// Marks the repaint this list posted itself, as against the currency registry's.
constexpr WPARAM kOwnQuotesInstrumentsRepaint = 1;

}  // namespace

// Only the first row is read, so a drop of several records shows the firm of the first one.
// Trimming turns a name of blanks into an empty string, which the callers treat as no firm.
QString FirmOfDroppedRecords(const CDataDriver& records)
{
    if (records.GetRowCount() < 1)
        return {};
    const QString column = records.TableName() == QStringLiteral("Trade") ? QStringLiteral("init_repowndata_name")
                                                                            : QStringLiteral("firm_name");
    const int at = records.FindColumn(column);
    return at < 0 ? QString() : records.GetCellText(0, at).trimmed();
}

// --- the list

COwnQuotesListWnd::COwnQuotesListWnd(int flags) : CFEListWnd(flags)
{
    MapMessage(WM_FE_RATESCHANGED, &COwnQuotesListWnd::OnRepaintRates);
}

COwnQuotesListWnd::~COwnQuotesListWnd()
{
    // After a normal OnDestroy this finds m_pInstruments already null and does nothing.
    StopListening();
}

const AcceptedDrop* COwnQuotesListWnd::GetAcceptedDrops() { return kFirmMinderDrops; }

int COwnQuotesListWnd::OnDataDropped(CDataDriver* records, int x, int y)
{
    // header -> Firm Minder window
    Window* header = GetParent();
    // The cast gives null when the header has no parent or sits in another kind of window; the
    // drop is then refused with 0.
    auto* window = header ? dynamic_cast<COwnQuotesWnd*>(header->GetParent()) : nullptr;
    return window ? window->OnDataDropped(records, x, y) : 0;
}

// The row is ignored because a paste, like a drop, changes the firm of the whole list and not a
// single line.
void COwnQuotesListWnd::PasteAt(int)
{
    if (CanAcceptData(nullptr, 0, 0, 0))
        DropData(nullptr, DROPEFFECT_COPY, 0, 0);
}

int COwnQuotesListWnd::OnCreate(CREATESTRUCT* cs)
{
    if (CFEListWnd::OnCreate(cs) == -1)
        return -1;
    // Listening starts only after the base class has created the window, since Listen stores this
    // window's handle and walks up its parents.
    Listen();
    return 0;
}

void COwnQuotesListWnd::OnDestroy()
{
    StopListening();
    CFEListWnd::OnDestroy();
}

void COwnQuotesListWnd::Listen()
{
    // Dropping earlier registrations first keeps a repeated call from attaching the same two
    // contexts twice.
    StopListening();
    if (!g_pIssuesWideDataObject)
        return;
    // list -> header -> Firm Minder window -> tab control
    Window* tabs = GetParent();
    // GetParent gave the header; level 0 moves to the Firm Minder window and level 1 to the tab
    // control. If the chain ends early, tabs is null, m_hTabs stays empty and a reload posts
    // nothing.
    for (int level = 0; tabs && level < 2; ++level)
        tabs = tabs->GetParent();
    m_hList = GetSafeHwnd();
    m_hTabs = tabs ? tabs->GetSafeHwnd() : Hwnd();
    m_pInstruments = g_pIssuesWideDataObject;
    // Any change: the rates of the view currency again and a repaint, one post waiting at most.
    static const ListenerRoutines kRepaint = {
        [](void* context) {
            auto* list = static_cast<COwnQuotesListWnd*>(context);
            // Three changes before the list gets to its messages make one post: the first exchange
            // returns false and posts, the next two return true and stop there. If the post fails
            // the flag is taken back, otherwise no later change could ever ask for a repaint.
            if (!list->m_bRepaintPending.exchange(true) &&
                !::PostMessage(list->m_hList, WM_FE_RATESCHANGED, kOwnQuotesInstrumentsRepaint))
                list->m_bRepaintPending = false;
        },
        [](void* context, int, int) { kRepaint.OnReset(context); },
        [](void* context, int) { kRepaint.OnReset(context); },
        [](void* context, int) { kRepaint.OnReset(context); },
        [](void* context, int) { kRepaint.OnReset(context); },
    };
    // A reload: the tab control brings its caption and settings up to date.
    static const ListenerRoutines kReload = {
        [](void* context) {
            // The context here is the ResetContext and not the list, so the cast must match what
            // AddListener is given below. Two listeners need two different addresses to be removed
            // separately.
            const COwnQuotesListWnd* list = static_cast<ResetContext*>(context)->list;
            if (list->m_hTabs)
                ::PostMessage(list->m_hTabs, WM_FE_CONTENTCHANGED);
        },
        [](void*, int, int) {},
        [](void*, int) {},
        [](void*, int) {},
        [](void*, int) {},
    };
    m_pInstruments->AddListener(&kRepaint, this);
    m_pInstruments->AddListener(&kReload, &m_resetContext);
}

void COwnQuotesListWnd::StopListening()
{
    // Clearing the member first makes a second call harmless. The old pointer is only compared
    // with the current table, so nothing is called through it when that table has been replaced or
    // is gone.
    CIssuesWideDataObject* instruments = std::exchange(m_pInstruments, nullptr);
    if (!instruments || instruments != g_pIssuesWideDataObject)
        return;
    instruments->RemoveListener(this);
    instruments->RemoveListener(&m_resetContext);
}

LRESULT COwnQuotesListWnd::OnRepaintRates(WPARAM wParam, LPARAM lParam)
{
    // The flag is cleared before the work, so a change that comes in during the repaint posts a
    // new message and is not lost. A message from the currency registry leaves the flag alone,
    // because this list's own post may still be waiting.
    if (wParam == kOwnQuotesInstrumentsRepaint)
        m_bRepaintPending = false;
    return OnRatesChanged(wParam, lParam);
}

// --- the header

COwnQuotesHeader::COwnQuotesHeader(StreamRegistry& registry) : THeaderWnd(kFlags, registry)
{
    // The list's owner is the header, so the request is passed one level up, where the data object
    // is reopened; without a parent the answer is 0.
    MapMessage(WM_FE_SETVIEWSTOP, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        Window* parent = GetParent();
        return parent ? parent->SendMessage(WM_FE_SETVIEWSTOP, wParam, lParam) : 0;
    });
    MapMessage(WM_FE_SETVIEWRATEIFSET, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

// --- the window

COwnQuotesWnd::COwnQuotesWnd(StreamRegistry& registry)
    : CFECurWnd(FE_VIEWRATE | FE_VIEWSTOPON), m_header(registry)
{
    MapMessage(WM_FE_SETVIEWSTOP, &COwnQuotesWnd::OnSetViewStopHere);
    MapMessage(WM_FE_SETVIEWRATEIFSET, &COwnQuotesWnd::OnSetViewRateIfSetHere);
    MapMessage(WM_SETFONT, &COwnQuotesWnd::OnSetFontHere);
}

COwnQuotesWnd::~COwnQuotesWnd()
{
    // The window has to go while m_header still exists; members are destroyed only after this body
    // has run.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL COwnQuotesWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                           Window* parent, UINT id)
{
    // The currency given before the window existed survives the creation's linking.
    const QString rate = GetViewRate().currency;
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!CreateMinderHeader(*this, m_header, GetList(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, kHeaderId,
                            kHelpContext, rate))
        return FALSE;
    // LoadSettings can run before there is a list to tell, so the current value is handed to the
    // data object and the list once both are there.
    GetDataObject().m_bViewStop = m_bViewStop != FALSE;
    GetList().SendMessage(WM_FE_SETVIEWSTOP, m_bViewStop ? 1 : 0);
    return TRUE;
}

const AcceptedDrop* COwnQuotesWnd::GetAcceptedDrops() { return kFirmMinderDrops; }

// The position is not used: a drop anywhere on the window has the same effect. The result is 1
// when a firm was taken and 0 when there were no records or no name, which leaves the shown firm
// as it was.
int COwnQuotesWnd::OnDataDropped(CDataDriver* records, int, int)
{
    const QString firm = records ? FirmOfDroppedRecords(*records) : QString();
    if (firm.isEmpty())
        return 0;
    // The firm is set before the parent is told, because the tab control takes its caption from
    // the firm this window shows. SendMessage returns only after the parent has handled it.
    ShowFirm(firm);
    if (Window* tabs = GetParent())
        tabs->SendMessage(WM_FE_CONTENTCHANGED);
    return 1;
}

void COwnQuotesWnd::ShowFirm(const QString& firm)
{
    COwnQuoteDataObject& data = GetDataObject();
    // The firm is changed between Close and Reopen, so the open table never mixes the rows of two
    // firms.
    data.Close();
    data.SetFirm(firm);
    data.Reopen();
    if (GetList().GetSafeHwnd())
        GetList().ScrollTo(0);
}

void COwnQuotesWnd::LoadSettings()
{
    COwnQuoteDataObject& data = GetDataObject();
    data.LoadSettings();
    // A table already filled is announced as reset, under its lock, so that its listeners take up
    // the new settings; otherwise there are no rows to refresh yet.
    if (data.IsSynchronized()) {
        TableLock lock(data.Lock());
        data.NotifyReset();
    }
    m_bViewStop = ReadQuotesProfileInt(kOwnQuotesWndSection, "fViewStop", 1) != 0 ? TRUE : FALSE;
    data.m_bViewStop = m_bViewStop != FALSE;
    if (GetList().GetSafeHwnd())
        GetList().SendMessage(WM_FE_SETVIEWSTOP, m_bViewStop ? 1 : 0);
}

void COwnQuotesWnd::SaveSettings()
{
    GetDataObject().SaveSettings();
    GetProfileWriter().WriteProfileInt(kOwnQuotesWndSection, QStringLiteral("fViewStop"), m_bViewStop ? 1 : 0);
}

void COwnQuotesWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // A size message can arrive while the window is still being created, before the header has a
    // window.
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, 0, cx, cy);
}

void COwnQuotesWnd::OnSetFocus(Window* oldWindow)
{
    CFECurWnd::OnSetFocus(oldWindow);
    if (m_header.GetSafeHwnd())
        m_header.SetFocus();
}

LRESULT COwnQuotesWnd::OnSetViewStopHere(WPARAM wParam, LPARAM lParam)
{
    // A zero from the base handler ends the request here, without reopening the table or moving
    // the list.
    if (!OnSetViewStop(wParam, lParam))
        return 0;
    COwnQuoteDataObject& data = GetDataObject();
    data.Close();
    data.m_bViewStop = wParam != 0;
    data.Reopen();
    GetList().SendMessage(WM_FE_SETVIEWSTOP, wParam != 0 ? 1 : 0);
    if (GetList().GetSafeHwnd())
        GetList().ScrollTo(0);
    return 1;
}

LRESULT COwnQuotesWnd::OnSetViewRateIfSetHere(WPARAM wParam, LPARAM lParam)
{
    // Only a window whose currency was chosen follows the broadcast.
    if (GetViewRate().currency.isEmpty())
        return 0;
    return OnSetViewRate(wParam, lParam);
}

LRESULT COwnQuotesWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    // The base handler takes the font for this window first, then the list gets the same
    // parameters. WM_SETFONT has no result, so 0 is returned.
    OnSetFont(wParam, lParam);
    HandFontToList(GetList(), wParam, lParam);
    return 0;
}
