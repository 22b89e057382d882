/*
 * Lets a user pick an instrument for a pane of aggregated orders, paints its bid and ask depth as
 * a strip, and pops up its latest trades. A choice in the combo is posted to the parent window
 * rather than applied here; SelectInstrument then settles the view currency and the state of the
 * mode button. List changes arrive on another thread and only set atomic flags, which the next
 * paint consumes through RefreshStale. Free functions do the sorting, pricing and geometry, so
 * they need no window. The pop-up is tracked by one global pointer and freed through the bar's
 * message queue after its window is destroyed.
 */
#include "quotes/AggDetailDlg.h"

#include "quotes/AggDataObject.h"
#include "quotes/QuoteDetailDlg.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "trades/TradesFilter.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/ControlRect.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/StandardCommands.h"

#include "link/Bcd.h"
#include "link/MomentText.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurRate.h"
#include "tables/DataDriver.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/RecordTransfer.h"
#include "tables/TradeDataSource.h"
#include "tables/ValueText.h"
#include "tables/WholeTable.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Does not own the pop-up: the constructor of CAggDetailList sets it, and PostNcDestroy clears it
// before the object itself is freed.
CAggDetailList* g_pAggDetailList = nullptr;

namespace {

constexpr UINT kAggModeButton = 5212;
constexpr UINT kAggViewStopCommand = 113;
constexpr int kAggDeltaString = 6236;
constexpr int kAggPriceString = 568;
constexpr int kAggQtyString = 6237;
constexpr int kAggMomentString = 6238;
constexpr int kAggTodaysVolString = 6239;
// A COLORREF keeps red in its lowest byte, so 0xCCCCFF is red FF, green CC, blue CC: a light pink.
constexpr COLORREF kAggYieldColor = 0xCCCCFF;
constexpr COLORREF kAggPopupBack = 0x66CCFF;
constexpr COLORREF kAggPopupText = 0x005800;
constexpr int kAggMarkWidth = 7;
constexpr DWORD kAggPopupStyle = WS_POPUP | WS_VISIBLE | WS_BORDER | 0xC001;
constexpr std::uint32_t kAggTradesWait = 3000;
const QString kAggPct = QStringLiteral("PCT");

QString AggSection(int n) { return QStringLiteral("CAggsWnd%1").arg(n); }

// The trades of the instrument as a stream of its own gives them within 3000 ms: waited for without the
// registry lock, copied under it.
std::vector<CTradeItem> AggFetchTrades(const QString& issue)
{
    // Declared before the table, which keeps a pointer to it: locals are destroyed in reverse
    // order, so the filter outlives the table.
    CTradesFilter filter(issue);
    filter.m_nUseFilter = 1;
    WholeTable<CTradesDataObject> trades(true);
    trades.m_pFilter = &filter;
    trades.Refilter();
    {
        WaitCursor wait;
        // The result of the wait is not looked at, so after a timeout the function goes on with
        // whatever rows the table then holds. The inner block ends the wait cursor before the
        // copy.
        trades.WaitSynchronized(kAggTradesWait);
    }
    std::vector<CTradeItem> rows = trades.Rows();
    trades.Close();
    return rows;
}

AggTradesSourceFn g_aggTradesSource = &AggFetchTrades;

// Orders descending in spite of "Less": a later affirm_moment sorts first. Equal moments fall back
// to the higher id, compared as unsigned, so an id of -1 counts as 4294967295 and comes before 5.
bool LessTradeByAffirmMoment(const CTradeItem& a, const CTradeItem& b)
{
    const std::int32_t c = CompareMoments(a.affirm_moment, b.affirm_moment);
    if (c != 0)
        return c > 0;
    return static_cast<std::uint32_t>(a.id) > static_cast<std::uint32_t>(b.id);
}

// The trade's price in the view currency: price / price_rate x view rate; unconverted without a rate
// or for a price_rate of 0.
void AggTradePrice(const CTradeItem& trade, const CurRate* rate, std::uint8_t (&out)[8])
{
    // The plain price goes out first, so each early return below, and a failed multiplication,
    // leaves the caller a usable unconverted value.
    CopyBcd(out, trade.price, kBcdPrice);
    if (!rate || !rate->IsValid() || IsBcdZero(trade.price_rate, kBcdRate))
        return;
    std::uint8_t viewRate[8] = {};
    std::uint8_t quotient[16] = {};
    // Divides before multiplying, with the quotient in the wider 16-byte format. A price of 200
    // with a price_rate of 2 gives 100, and a view rate of 0.5 then makes it 50.
    if (BcdFromDouble(viewRate, kBcdRate, rate->rate) != kResultOk ||
        DivideBcd(quotient, kBcdWide, trade.price, kBcdPrice, trade.price_rate, kBcdRate) != kResultOk)
        return;
    std::uint8_t converted[8] = {};
    if (MultiplyBcd(converted, kBcdPrice, quotient, kBcdWide, viewRate, kBcdRate) == kResultOk)
        CopyBcd(out, converted, kBcdPrice);
}

// Draws a 12 x 12 button image once; a bitmap that is already valid is left alone, so opening the
// bar's window again reuses it.
void AggBitmap(Bitmap& bitmap, bool center)
{
    if (bitmap.IsValid())
        return;
    bitmap.CreateCompatibleBitmap(12, 12);
    Dc dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(bitmap);
    dc.FillSolidRect(RECT{0, 0, 12, 12}, 0xC0C0C0);
    if (center) {
        // Two arrows meeting at the middle line.
        dc.FillSolidRect(RECT{1, 5, 11, 7}, 0x000000);
        dc.FillSolidRect(RECT{5, 1, 7, 4}, 0x800000);
        dc.FillSolidRect(RECT{5, 8, 7, 11}, 0x000080);
    } else {
        // Three lines of a list.
        for (int y : {2, 5, 8})
            dc.FillSolidRect(RECT{2, y, 10, y + 2}, 0x005800);
    }
}

}  // namespace

// Null is replaced by the default here, so ShowLastTrades can call the pointer without checking
// it.
void SetAggTradesSource(AggTradesSourceFn source) { g_aggTradesSource = source ? source : &AggFetchTrades; }

// The empty name is answered before the lookup. A failed lookup and a price currency other than
// "PCT" both give 0, so callers can't tell an unknown instrument from an ordinary one.
int GetIssueCurrencyFlags(const QString& name)
{
    if (name.isEmpty())
        return 0x80;
    CIssuesWideItem issue(name);
    if (LookupIssue(issue) && issue.price_currency == kAggPct)
        return 0x80;
    return 0;
}

// Shares the width left beside the mark between both sides in proportion to quantity, then stacks
// the bands outwards from the mark, band 0 nearest to it. Only indexes 0 to 4 of the six entries
// are used.
DepthStrip ComputeDepthStrip(const std::array<std::int64_t, 6>& asks, const std::array<std::int64_t, 6>& bids,
                             const RECT& strip)
{
    DepthStrip result;
    double askSum = 0;
    double bidSum = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        askSum += static_cast<double>(asks[i]);
        bidSum += static_cast<double>(bids[i]);
    }
    // Summed as doubles, so adding large 64-bit quantities can't overflow an integer.
    const double total = askSum + bidSum;
    const int room = strip.right - strip.left - kAggMarkWidth;
    // No volume, or a strip no wider than the mark: nothing to draw.
    if (room <= 0 || !(total > 0))
        return result;
    // Quantity per pixel. With a strip from 0 to 107 the room is 100; bids of 100 and asks of 300
    // give a scale of 4, so the mark covers 25 to 32.
    const double scale = total / room;
    const int x = static_cast<int>(bidSum / scale + strip.left);
    result.mark = RECT{x, strip.top, x + kAggMarkWidth, strip.bottom};
    result.hasMark = true;
    int bidEdge = x;
    int askEdge = x + kAggMarkWidth;
    for (int i = 0; i < 5; ++i) {
        const auto band = static_cast<std::size_t>(i);
        if (bids[band] != 0) {
            // A non-empty band gets at least one pixel, so a tiny quantity beside a huge one still
            // shows. At a scale of 4, a bid of 40 is 10 pixels wide and runs from 15 to 25 when
            // the mark starts at 25.
            const double width = std::max(1.0, static_cast<double>(bids[band]) / scale);
            const int left = static_cast<int>(std::floor(bidEdge - width));
            result.segments.push_back({RECT{left, strip.top, bidEdge, strip.bottom}, false, i});
            // The next bid band ends where this one begins. Empty bands leave the edge where it
            // is, so they make no gap.
            bidEdge = left;
        }
        if (asks[band] != 0) {
            const double width = std::max(1.0, static_cast<double>(asks[band]) / scale);
            const int right = static_cast<int>(askEdge + width);
            result.segments.push_back({RECT{askEdge, strip.top, right, strip.bottom}, true, i});
            askEdge = right;
        }
    }
    return result;
}

// Takes the list by value because it sorts it. Sorting comes before the filter, so stopping at the
// fifth match keeps the five newest trades that qualify, not the first five received.
std::vector<CTradeItem> PickLastTrades(std::vector<CTradeItem> trades)
{
    std::sort(trades.begin(), trades.end(), LessTradeByAffirmMoment);
    std::vector<CTradeItem> kept;
    for (const CTradeItem& t : trades) {
        const bool shown = (t.status == 2 && (t.type == 'B' || t.type == 'Q' || t.type == 'A')) ||
                           (t.status == 18 && t.type == 'A');
        if (!shown)
            continue;
        kept.push_back(t);
        if (kept.size() == 5)
            break;
    }
    return kept;
}

// Expects the trades newest first, since each delta is measured against the next element, the
// older trade. Prices 101, 100, 100 give "+" with 1 for the first row and empty deltas for the
// other two.
std::vector<LastTradeRow> LastTradeRows(const std::vector<CTradeItem>& trades, const CurRate* rate)
{
    std::vector<LastTradeRow> rows;
    for (std::size_t k = 0; k < trades.size(); ++k) {
        const CTradeItem& trade = trades[k];
        // The last trade has no older one and is compared with itself, which leaves its delta
        // empty.
        const CTradeItem& other = k + 1 < trades.size() ? trades[k + 1] : trade;
        std::uint8_t price[8];
        std::uint8_t before[8];
        AggTradePrice(trade, rate, price);
        AggTradePrice(other, rate, before);
        CIssuesWideItem issue(trade.issue_name);
        LookupIssue(issue);
        LastTradeRow row;
        const int c = CompareBcd(price, kBcdPrice, before, kBcdPrice);
        if (c != 0) {
            // The smaller price is subtracted from the larger, so the formatted number carries no
            // sign of its own and the prepended one is the only sign.
            std::uint8_t delta[8] = {};
            if (c > 0)
                SubtractBcd(delta, kBcdPrice, price, kBcdPrice, before, kBcdPrice);
            else
                SubtractBcd(delta, kBcdPrice, before, kBcdPrice, price, kBcdPrice);
            FormatIssuePriceText(kBcdPrice, delta, row.delta, issue);
            row.delta.prepend(c > 0 ? u'+' : u'-');
        }
        FormatIssuePriceText(kBcdPrice, price, row.price, issue);
        FormatQuantityShort(row.qty, trade.qty, true);
        row.moment = FormatMomentDateTimeShort(trade.affirm_moment);
        rows.push_back(row);
    }
    return rows;
}

// A button from 100 to 120 with its bottom at 40 has its centre at 110, so the pop-up would start
// at -65; it is shifted to 0..350, with top 45 and bottom 155.
RECT LastTradesRect(const RECT& button, int screenWidth, int screenHeight)
{
    constexpr int kWidth = 350;
    constexpr int kHeight = 110;
    const int center = (button.left + button.right) / 2;
    RECT r{center - kWidth / 2, button.bottom + 5, center - kWidth / 2 + kWidth, button.bottom + 5 + kHeight};
    const auto shift = [&r](int dx, int dy) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    };
    if (r.left < 0)
        shift(-r.left, 0);
    // Tested after the left edge, so on a screen narrower than the pop-up the right edge is the
    // one that stays in view.
    if (r.right > screenWidth)
        shift(screenWidth - r.right, 0);
    if (r.top < 0)
        shift(0, -r.top);
    if (r.bottom > screenHeight)
        shift(0, screenHeight - r.bottom);
    return r;
}

// --- the pop-up

CAggDetailList::CAggDetailList(Window* button, Hwnd owner) : m_pButton(button), m_hOwner(owner)
{
    g_pAggDetailList = this;
    // Windows reports F10 and keys pressed with Alt as WM_SYSKEYDOWN, which OnKeyDown does not
    // receive, so they need a handler of their own.
    MapMessage(WM_SYSKEYDOWN, [this](WPARAM, LPARAM) -> LRESULT {
        Close();
        return 0;
    });
}

CAggDetailList::~CAggDetailList()
{
    // By the time the queue frees this object a newer pop-up may already be registered; the
    // comparison keeps the old one from clearing the new one's pointer.
    if (g_pAggDetailList == this)
        g_pAggDetailList = nullptr;
}

void CAggDetailList::Close()
{
    // Closing twice is harmless: once the window handle is gone there is nothing left to destroy.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CAggDetailList::OnLButtonDown(UINT, POINT) { Close(); }
void CAggDetailList::OnRButtonDown(UINT, POINT) { Close(); }
void CAggDetailList::OnKeyDown(UINT, UINT, UINT) { Close(); }

// The object goes with its window, once the message that closed it has been handled: its owner's queue
// frees it (at once when the owner is gone too).
void CAggDetailList::PostNcDestroy()
{
    if (g_pAggDetailList == this)
        g_pAggDetailList = nullptr;
    // The unique_ptr takes over this object, so nothing may use the pop-up's members after this
    // call. Deleting it directly would pull the object away from under the handler that called
    // Close.
    PostOwned(m_hOwner, WM_NULL, 0, std::unique_ptr<CAggDetailList>(this));
}

// --- the bar

const ListenerRoutines CAggDetailDlg::kBarListener = {
    &CAggDetailDlg::BarReset,
    &CAggDetailDlg::BarRowsMoved,
    &CAggDetailDlg::BarRowInsertedOrDeleted,
    &CAggDetailDlg::BarRowInsertedOrDeleted,
    &CAggDetailDlg::BarRowChanged,
};

CAggDetailDlg::CAggDetailDlg() : CFECurDlg(FE_VIEWRATE | FE_VIEWSTOP, IDD_AGG_DETAILS)
{
    MapControl(CBN_SELCHANGE, IDC_ISSUE_COMBO, [this] { OnIssueSelected(); });
    MapCommand(kAggModeButton, [this] { OnAggregateButton(); });
    MapCommand(IDC_AGG_LAST_TOTAL, [this] { ShowLastTrades(&m_lastTradesButton); });
    // The owner stays null until SetOwner is called; the commands that go to the pane do nothing
    // until then.
    MapCommand(IDC_AGG_CENTER, [this] {
        if (m_pOwner)
            m_pOwner->CenterBook();
    });
    MapCommand(ID_AGG_VIEWASQUOTE, [this] {
        if (m_pOwner)
            m_pOwner->OnViewAsQuote();
    });
    MapCommand(ID_AGG_VIEWASAGGREGATE, [this] {
        if (m_pOwner)
            m_pOwner->OnViewAsAggregate();
    });
    MapCommand(ID_AGG_SHOWINDICATOR, [this] {
        m_bIndicator = m_bIndicator.load() ? 0 : 1;
        Invalidate(TRUE);
    });
    MapCommand(ID_SHOWYIELD, [this] { OnShowYield(true); });
    MapCommand(ID_SHOWPRICE, [this] { OnShowYield(false); });
    // Both radio marks stay off while the pane has no data object, since each handler tests the
    // pointer before the flag.
    MapUpdateCommand(ID_SHOWYIELD, [this](CmdUI* ui) { ui->SetRadio(PaneData() && PaneData()->m_bShowYield); });
    MapUpdateCommand(ID_SHOWPRICE, [this](CmdUI* ui) { ui->SetRadio(PaneData() && !PaneData()->m_bShowYield); });
    MapUpdateCommand(kAggViewStopCommand, [this](CmdUI* ui) { ui->Enable(PaneData() && PaneData()->ViewAsQuote()); });
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapUpdateCommand(ID_EDIT_COPY, [this](CmdUI* ui) { ui->Enable(!m_strInstrument.isEmpty()); });
    // The currency is taken from the rate the base class accepted, not from the message. A refused
    // rate returns 0 and leaves both the currency and its label as they were.
    MapMessage(WM_FE_SETVIEWRATE, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (!OnSetViewRate(w, l))
            return 0;
        m_bCurrencyChanged = 1;
        m_strCurrency = GetViewRate().currency;
        return 1;
    });
    // Sets a rate only while there is no valid one, by sending the message handled above to the
    // bar itself. The current choice is passed to the pane again in either case.
    MapMessage(WM_FE_SETVIEWRATEIFSET, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (w && !GetViewRate().IsValid()) {
            const LRESULT result = SendMessage(WM_FE_SETVIEWRATE, w, l);
            OnIssueSelected();
            return result;
        }
        OnIssueSelected();
        return 0;
    });
    // The listener is registered before any window exists; changes that arrive meanwhile are kept
    // in the stale flags for the first paint.
    AttachInstrumentList();
}

CAggDetailDlg::~CAggDetailDlg()
{
    // Destroyed here, while the object is still a CAggDetailDlg, so that its own OnDestroy runs.
    // Detaching afterwards ends the callbacks that carry this object as their context.
    if (GetSafeHwnd())
        DestroyWindow();
    DetachInstrumentList();
}

BOOL CAggDetailDlg::Create(Window* parent) { return CFECurDlg::Create(IDD_AGG_DETAILS, parent); }

CAggDataObject* CAggDetailDlg::PaneData() const { return m_pOwner ? m_pOwner->GetAggDataObject() : nullptr; }

void CAggDetailDlg::MakeBitmaps()
{
    AggBitmap(m_centerBitmap, true);
    AggBitmap(m_lastTradesBitmap, false);
}

BOOL CAggDetailDlg::OnInitDialog()
{
    MakeBitmaps();
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_AGG_DETAILS, this);
    m_issueCombo.SubclassDlgItem(IDC_ISSUE_COMBO, this);
    m_lastTradesButton.SubclassDlgItem(IDC_AGG_LAST_TOTAL, this);
    // The button is given the address of a member bitmap, which lives as long as the bar object.
    if (Window* center = GetDlgItem(IDC_AGG_CENTER))
        center->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_centerBitmap));
    m_lastTradesButton.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_lastTradesBitmap));
    CheckDlgButton(kAggModeButton, 0);
    // Published last, once the controls are set up: from here on the stream's thread can find the
    // window and invalidate it.
    m_hBar.Set(GetSafeHwnd());
    return TRUE;
}

void CAggDetailDlg::OnDestroy()
{
    // Withdrawn first, so the stream's thread stops picking up a handle that is about to die. Both
    // flags are then set, so a window created later starts with a full refresh.
    m_hBar.Set(Hwnd{});
    m_bListChanged = 1;
    m_bCurrencyChanged = 1;
    CFECurDlg::OnDestroy();
}

void CAggDetailDlg::AttachInstrumentList()
{
    // Detaching first keeps a repeated call from registering the bar twice. The list is remembered
    // in m_pIssueList, so the listener is removed from the same object it was added to.
    DetachInstrumentList();
    m_pIssueList = g_pNonIPOIssuesDataObject;
    if (m_pIssueList)
        m_pIssueList->AddListener(&kBarListener, this);
}

void CAggDetailDlg::DetachInstrumentList()
{
    if (m_pIssueList)
        m_pIssueList->RemoveListener(this);
    m_pIssueList = nullptr;
}

// --- the listener, on the stream's thread with the list's lock held

void CAggDetailDlg::MarkListChanged(bool all)
{
    // Runs on the stream's thread, so it touches only the locked handle and the atomic flags,
    // never the combo. The flags are set before the invalidation, so the paint that follows finds
    // them.
    const Hwnd bar = m_hBar.Get();
    if (all && !::IsWindow(bar))
        return;
    m_bListChanged = 1;
    if (all)
        m_bCurrencyChanged = 1;
    ::Invalidate(bar);
}

void CAggDetailDlg::BarReset(void* context) { static_cast<CAggDetailDlg*>(context)->MarkListChanged(true); }
void CAggDetailDlg::BarRowsMoved(void* context, int, int) { static_cast<CAggDetailDlg*>(context)->MarkListChanged(false); }
void CAggDetailDlg::BarRowInsertedOrDeleted(void* context, int)
{
    static_cast<CAggDetailDlg*>(context)->MarkListChanged(false);
}
// A change inside a row marks nothing stale; the combo takes only the name from each row.
void CAggDetailDlg::BarRowChanged(void*, int) {}

// --- the instrument

void CAggDetailDlg::SelectInstrument(const QString& name)
{
    // Works without a window too, as when settings are loaded early: the name is stored and the
    // menu flags are set, and the function returns before it sends messages. A name that is not in
    // the combo clears the selection.
    if (m_issueCombo.GetSafeHwnd()) {
        const int at = FindComboKey(name, m_issueCombo);
        if (at < 0 || m_issueCombo.SetCurSel(at) == CB_ERR)
            m_issueCombo.SetCurSel(-1);
    }
    m_strInstrument = name;
    const int flags = GetIssueCurrencyFlags(name);
    QString currency;
    if (name.isEmpty()) {
        currency = GetBaseCurrencyCode();
    } else if (flags & 0x80) {
        currency = kAggPct;
    } else if (m_pIssueList && m_pIssueList->FindByName(name, 0) >= 0) {
        CIssuesWideItem issue(name);
        LookupIssue(issue);
        // The currency in use survives a change of instrument unless it is empty or "PCT". With
        // "EUR" in use, an instrument priced in "USD" is still shown in EUR; coming from "PCT" it
        // is shown in USD.
        currency = !m_strCurrency.isEmpty() && m_strCurrency != kAggPct ? m_strCurrency : issue.price_currency;
    }
    SetMenuFlags(flags);
    if (!GetSafeHwnd())
        return;
    // Sent, not posted: the message carries the address of a local string, which must still exist
    // when the handler reads it.
    SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&currency));
    Invalidate(TRUE);
    const bool aggregated = name.isEmpty() || (g_pAggIssuesDataObject && g_pAggIssuesDataObject->FindByName(name, 0) >= 0);
    if (Window* button = GetDlgItem(kAggModeButton))
        button->EnableWindow(aggregated);
}

// Leaves m_strInstrument alone. Until SelectInstrument is called with the new name, m_strSelected
// holds the choice and m_strInstrument the instrument in force.
void CAggDetailDlg::OnIssueSelected()
{
    const int at = m_issueCombo.GetSafeHwnd() ? m_issueCombo.GetCurSel() : -1;
    if (at < 0)
        return;
    m_issueCombo.GetLBText(at, m_strSelected);
    // The name travels by value: the pane owns its copy.
    if (Window* parent = GetParent())
        PostOwned(parent->GetSafeHwnd(), WM_FE_SETISSUE, 0, std::make_unique<QString>(m_strSelected));
}

void CAggDetailDlg::FillIssueCombo()
{
    if (!m_issueCombo.GetSafeHwnd())
        return;
    // Copied under the list's lock; the combo is filled without it.
    std::vector<CIssuesSmallItem> rows;
    // The member has the base type; a null list or one of another type fails the cast and the
    // combo ends up empty.
    if (auto* list = dynamic_cast<CNonIPOIssuesDataObject*>(m_pIssueList))
        rows = list->Rows();
    m_issueCombo.ResetContent();
    for (const CIssuesSmallItem& row : rows)
        m_issueCombo.AddString(row.GetName());
    // Found again by name, because inserted, deleted or moved rows may have changed its index. If
    // the name has gone, nothing is selected, but m_strInstrument keeps it.
    const int at = FindComboKey(m_strInstrument, m_issueCombo);
    if (at >= 0)
        m_issueCombo.SetCurSel(at);
}

void CAggDetailDlg::OnAggregateButton()
{
    if (IsDlgButtonChecked(kAggModeButton)) {
        // An instrument without an entry among the aggregated issues can't be shown that way: the
        // check mark is taken back and the pane is not told.
        if (!g_pAggIssuesDataObject || g_pAggIssuesDataObject->FindByName(m_strInstrument, 0) < 0) {
            CheckDlgButton(kAggModeButton, 0);
            return;
        }
        if (m_pOwner)
            m_pOwner->OnViewAsAggregate();
        return;
    }
    if (m_pOwner)
        m_pOwner->OnViewAsQuote();
}

// The flag is stored before the broadcast, so the windows below the pane already read the new
// value when they handle the message.
void CAggDetailDlg::OnShowYield(bool yield)
{
    if (CAggDataObject* data = PaneData())
        data->m_bShowYield = yield ? 1 : 0;
    if (Window* pane = GetParent())
        pane->SendMessageToDescendants(WM_FE_SETTINGSCHANGED, 57649);
}

// --- copy, drag and drop

void CAggDetailDlg::OnEditCopy()
{
    if (RecordTransfer* transfer = GetRecordTransfer())
        transfer->PutOnClipboard(IssueNameRecords(m_strInstrument).Serialize());
}

void CAggDetailDlg::OnLButtonDown(UINT flags, POINT point)
{
    SetFocus();
    // With an instrument selected, a press on the bar starts a drag of its name; without one the
    // base class handles the press.
    const int at = m_issueCombo.GetSafeHwnd() ? m_issueCombo.GetCurSel() : -1;
    if (at < 0) {
        CFECurDlg::OnLButtonDown(flags, point);
        return;
    }
    CDataDriver records = IssueNameRecords(m_strSelected.isEmpty() ? m_strInstrument : m_strSelected);
    records.SetClassTag(QStringLiteral("class_CQuoteDetailDlg"));
    records.SetTableName(QStringLiteral("Issue"));
    if (RecordTransfer* transfer = GetRecordTransfer())
        transfer->DragCopy(records.Serialize());
}

const AcceptedDrop* CAggDetailDlg::GetAcceptedDrops() { return kAggregateDetailDrops; }

int CAggDetailDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 1;
    const QString name = records->GetCellText(0, records->FindColumn(QStringLiteral("issue_name")));
    // Setting a selection by code sends no CBN_SELCHANGE in Win32, so OnIssueSelected is called
    // directly. Names that are not in the combo are ignored, and the function returns 1 in every
    // case.
    const int at = m_issueCombo.GetSafeHwnd() ? FindComboKey(name, m_issueCombo) : -1;
    if (at >= 0 && m_issueCombo.SetCurSel(at) != CB_ERR)
        OnIssueSelected();
    return 1;
}

// --- looks

COLORREF CAggDetailDlg::GetKeyColor(const QString& code)
{
    const CAggDataObject* data = PaneData();
    if (code == kAggPct && data && data->m_bShowYield)
        return kAggYieldColor;
    return GetAppColor(10, FindColorIdByName(code));
}

void CAggDetailDlg::RedrawDialog()
{
    if (GetSafeHwnd())
        Invalidate(TRUE);
    CFECurDlg::RedrawDialog();
}

// Each flag is cleared before its work starts. A change that arrives during the refill sets it
// again and is picked up by the next paint; clearing it afterwards would lose that change.
void CAggDetailDlg::RefreshStale()
{
    if (m_bListChanged.exchange(0))
        FillIssueCombo();
    if (m_bCurrencyChanged.exchange(0))
        SetDlgItemText(IDC_CURRENCY, m_strCurrency);
}

BOOL CAggDetailDlg::PaintWindow()
{
    // Comes before the drawing, so the combo and the currency label are current in the same paint.
    RefreshStale();
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    PaintIndicator(dc);
    return CFECurDlg::PaintWindow();
}

RECT CAggDetailDlg::GetIndicatorRect() const
{
    RECT r = GetClientRect();
    r.left += 5;
    r.right -= 5;
    // Computed from the bottom before the bottom itself moves. For a client height of 100 the
    // strip runs from 91 to 98, seven pixels high.
    r.top = r.bottom - 9;
    r.bottom -= 2;
    return r;
}

void CAggDetailDlg::PaintIndicator(Dc& dc)
{
    const CAggDataObject* data = PaneData();
    if (!data || !m_bIndicator.load())
        return;
    std::array<std::int64_t, 6> asks;
    std::array<std::int64_t, 6> bids;
    {
        // The lock covers only the copy of both sides, so they belong to the same state of the
        // book and the drawing doesn't hold up the stream.
        TableLock lock(data->Lock());
        asks = data->AskBands();
        bids = data->BidBands();
    }
    const DepthStrip strip = ComputeDepthStrip(asks, bids, GetIndicatorRect());
    const agg_colors::Table colors = agg_colors::Get();
    for (const DepthSegment& s : strip.segments)
        dc.FillSolidRect(s.rect, (s.ask ? colors.askBack : colors.bidBack)[static_cast<std::size_t>(s.band)]);
    if (strip.hasMark)
        dc.FillSolidRect(strip.mark, colors.tradeBack);
}

void CAggDetailDlg::PrepareContextMenu(Menu& menu)
{
    if (m_pOwner)
        m_pOwner->AddMenuItems(menu);
}

void CAggDetailDlg::GetMinSize(SIZE* size)
{
    RECT r{};
    if (!ControlClientRect(*this, kAggModeButton, r)) {
        *size = SIZE{0, 0};
        return;
    }
    // The button's right edge plus one more button width: a button from 200 to 220 gives a minimum
    // of 240.
    size->cx = 2 * r.right - r.left;
    size->cy = r.bottom;
}

// --- the last trades

void CAggDetailDlg::ShowLastTrades(Window* button)
{
    // Pressing the button whose pop-up is already open changes nothing. A pop-up that belongs to
    // another button is replaced further down.
    if (g_pAggDetailList && g_pAggDetailList->Button() == button && g_pAggDetailList->GetSafeHwnd())
        return;
    if (m_strInstrument.isEmpty() || !button)
        return;
    // With the default source this can wait for the stream, so it is done before the old pop-up is
    // closed or a new one is created.
    const std::vector<CTradeItem> trades = PickLastTrades(g_aggTradesSource(m_strInstrument));

    RECT buttonRect{};
    button->GetWindowRect(&buttonRect);
    const RECT place = LastTradesRect(buttonRect, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Only the window is destroyed here; PostNcDestroy hands the old object to the queue, so it
    // must not be deleted as well.
    if (g_pAggDetailList)
        g_pAggDetailList->DestroyWindow();
    auto* popup = new CAggDetailList(button, GetSafeHwnd());
    if (!popup->Window::Create(QStringLiteral("SysListView32"), QString(), kAggPopupStyle, place, this, 0)) {
        delete popup;
        return;
    }
    popup->InsertColumn(0, MakeLocalizedString(kAggDeltaString), LVCFMT_RIGHT, 70);
    popup->InsertColumn(1, MakeLocalizedString(kAggPriceString), LVCFMT_RIGHT, 60);
    popup->InsertColumn(2, MakeLocalizedString(kAggQtyString), LVCFMT_RIGHT, 100);
    popup->InsertColumn(3, MakeLocalizedString(kAggMomentString), LVCFMT_LEFT, 110);
    // A background colour of 0 counts as not set and gives the pop-up's own colour.
    const COLORREF back = m_backColor ? m_backColor : kAggPopupBack;
    popup->SetBkColor(back);
    popup->SetTextBkColor(back);
    popup->SetTextColor(kAggPopupText);

    CurRate rate(GetViewRate().currency);
    // If the currency is empty or its rate can't be found, the rows are built with a null rate and
    // show unconverted prices.
    const bool convert = !rate.currency.isEmpty() && rate.Lookup() && rate.IsValid();
    int row = 0;
    CIssuesWideItem issue(m_strInstrument);
    // The day's volume takes the first row with only its label and quantity filled. If the lookup
    // fails the row is left out and the trades start at row 0.
    if (LookupIssue(issue)) {
        QString volume;
        FormatQuantityShort(volume, issue.day_size, true);
        popup->InsertItem(row, MakeLocalizedString(kAggTodaysVolString));
        popup->SetItemText(row++, 2, volume);
    }
    for (const LastTradeRow& r : LastTradeRows(trades, convert ? &rate : nullptr)) {
        popup->InsertItem(row, r.delta);
        popup->SetItemText(row, 1, r.price);
        popup->SetItemText(row, 2, r.qty);
        popup->SetItemText(row++, 3, r.moment);
    }
    // With the capture the pop-up also receives mouse presses outside its own area, so a click
    // elsewhere closes it.
    popup->SetCapture();
    // The pop-up takes the keys, as a shown pop-up window is activated: any key closes it.
    popup->SetFocus();
}

// --- settings

void CAggDetailDlg::LoadSettings(int n)
{
    const QString section = AggSection(n);
    m_strInstrument = ReadProfileString(section, QStringLiteral("Issue"));
    m_strSelected = m_strInstrument;
    // Has to be read before SelectInstrument, which consults it when choosing the view currency;
    // read later, the saved currency would play no part in that choice.
    m_strCurrency = ReadProfileString(section, QStringLiteral("Currency"));
    SelectInstrument(m_strSelected);
    m_bViewStop = ReadQuotesProfileInt(section, "ViewStop", 0) != 0;
    m_bIndicator = ReadQuotesProfileInt(section, "fIndicator", 1) != 0 ? 1 : 0;
}

void CAggDetailDlg::SaveSettings(int n)
{
    const QString section = AggSection(n);
    CProfileWriter& writer = GetProfileWriter();
    // Stores the instrument in force, not m_strSelected, so a choice that SelectInstrument has not
    // yet applied is not saved.
    writer.WriteProfileString(section, QStringLiteral("Issue"), m_strInstrument);
    writer.WriteProfileString(section, QStringLiteral("Currency"), m_strCurrency);
    writer.WriteProfileInt(section, QStringLiteral("ViewStop"), m_bViewStop ? 1 : 0);
    writer.WriteProfileInt(section, QStringLiteral("fIndicator"), m_bIndicator.load() ? 1 : 0);
}
