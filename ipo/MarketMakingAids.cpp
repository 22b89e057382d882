// The market-making page's entry aids: the price steps, "a" and "b", "CV", "Restore required quantity",
// the reformatting of a price and quotes dropped or pasted on a row. They change only the controls and
// the slots' modified state; the values reach the slots at the next Send.
#include "ipo/MarketMakingDlg.h"

#include "ipo/MMControlIds.h"
#include "ipo/MMEntryAids.h"
#include "ipo/resources/MarketMakingSymbols.h"

#include "orders/ConvertCurrencyValue.h"
#include "toolkit/AcceptedDrops.h"

#include "link/Bcd.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/WinDefs.h"
#include "tables/DataDriver.h"
#include "tables/IssuePrice.h"
#include "tables/RecordFields.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <string>

namespace {

// The quantity edits' menu item "Restore required quantity".
constexpr UINT kMMRestoreQuantity = 111;
// The order the aids that take every slot go in: bid rows 1 to 3, then ask rows 1 to 3.
constexpr int kMMBidsThenAsks[kMMSlotCount] = {3, 4, 5, 0, 1, 2};

// The test is half-open: with left 10 and right 20, x = 10 is inside and x = 20 is not, so two
// rows that touch cannot both claim a point. An empty rectangle holds no point, which is how
// SlotAtPoint passes over a row whose controls are absent.
bool PointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Both arguments must be real areas: an empty {0, 0, 0, 0} is not ignored but stretches the result
// to the origin.
RECT UnionOf(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

// Runs from the constructor by way of MapPageMessages, before the window exists, so it may only
// register handlers and must not touch a control.
void CMarketMakingDlg::MapEntryAids()
{
    // One range spans the plus and the minus buttons; OnStepPrice tells them apart by id, so the
    // plus ids must all stay below the minus ids.
    MapControlRange(BN_CLICKED, IDC_PLUS_BID1, IDC_MINUS_ASK3, [this](UINT id) { OnStepPrice(id); });
    MapCommand(IDC_PLUS, [this] { OnStepAllUp(); });
    MapCommand(IDC_MINUS, [this] { OnStepAllDown(); });
    MapControlRange(BN_CLICKED, IDC_A_1, IDC_A_3,
                    [this](UINT id) { OnCopyBidToAsk(static_cast<int>(id) - IDC_A_1 + 1); });
    MapControlRange(BN_CLICKED, IDC_B_1, IDC_B_3,
                    [this](UINT id) { OnCopyAskToBid(static_cast<int>(id) - IDC_B_1 + 1); });
    MapCommand(IDC_CV, [this] { OnComputeVolumes(); });
    MapControlRange(kMMRestoreQuantity, IDC_QUANTITY_BID1, IDC_QUANTITY_ASK3,
                    [this](UINT id) { OnRestoreQuantity(MMSlotOfId(id, IDC_QUANTITY_BID1, IDC_QUANTITY_ASK1)); });
    MapControlRange(EN_KILLFOCUS, IDC_PRICE_BID1, IDC_PRICE_ASK3,
                    [this](UINT id) { OnPriceKillFocus(MMSlotOfId(id, IDC_PRICE_BID1, IDC_PRICE_ASK1)); });
}

// Gives the price as typed, in the view currency and unconverted. An empty edit returns false with
// the price set to zero, which lets StepSlotPrice ignore the result and step from zero; the other
// callers treat false as "no price here".
bool CMarketMakingDlg::ReadPrice(int index, std::uint8_t* price) const
{
    SetBcdZero(price, kBcdPrice);
    const QString text = m_priceEdits[static_cast<std::size_t>(index)].GetValue();
    if (text.isEmpty())
        return false;
    return BcdFromTextW(price, kBcdPrice, text.toStdU16String().c_str()) == kResultOk;
}

// Takes a price already in the view currency and formats it by the rules of m_strInstrument, so
// the instrument must be set first. The local copy is there because the conversion takes a
// writable buffer while the caller's price is const.
void CMarketMakingDlg::SetPriceValue(int index, const std::uint8_t* price)
{
    std::uint8_t value[8] = {};
    CopyBcd(value, price, kBcdPrice);
    QString text;
    ExchangeIssuePrice(text, value, kBcdPrice, m_strInstrument, true);
    CBcdEdit& edit = m_priceEdits[static_cast<std::size_t>(index)];
    edit.SetValue(text);
    // Read back at Send as typed in the view currency, as a price the user entered is.
    edit.SetModify(TRUE);
}

// --- the price steps

void CMarketMakingDlg::OnStepPrice(UINT id)
{
    const bool up = id <= IDC_PLUS_ASK3;
    StepSlotPrice(up ? MMSlotOfId(id, IDC_PLUS_BID1, IDC_PLUS_ASK1) : MMSlotOfId(id, IDC_MINUS_BID1, IDC_MINUS_ASK1),
                  up);
}

void CMarketMakingDlg::StepSlotPrice(int index, bool up)
{
    // Without an instrument the page takes no entries.
    if (m_strInstrument.isEmpty() || !m_priceEdits[static_cast<std::size_t>(index)].GetSafeHwnd())
        return;
    // The page's own writes are no edits of the user's.
    const QScopedValueRollback<bool> deaf(m_bPageLive, false);
    // Marked by hand because the page is not live here: OnPriceChange returns at once and would
    // not record the step. For the same reason a step does not fill in a default customer.
    m_slots.SetModified(index);
    std::uint8_t price[8] = {};
    ReadPrice(index, price);
    // Without a key hook the step is the plain unit; with the constructor's hook, Shift and Ctrl
    // held at the click choose its size.
    MMStepPrice(price, m_issue, up, keysStep ? keysStep() : MMPriceStep::Unit);
    SetPriceValue(index, price);
    UpdateEntryState();
}

void CMarketMakingDlg::OnStepAllUp()
{
    StepAll(true);
}

void CMarketMakingDlg::OnStepAllDown()
{
    StepAll(false);
}

void CMarketMakingDlg::StepAll(bool up)
{
    // Bids first, then asks: each slot that is being entered or holds a price.
    for (int index : kMMBidsThenAsks) {
        // The test reads the slot's stored amount, not the edit. A modified slot with an empty
        // price edit is stepped as well, starting from zero.
        const CMMQuoteItem& slot = m_slots.Slot(index);
        if (slot.modified || !IsBcdZero(slot.amount.amount, kBcdPrice))
            StepSlotPrice(index, up);
    }
}

// Rewrites the price in the instrument's format once the user leaves the edit. Empty text and text
// that does not parse stay as they are, so the user can correct them.
void CMarketMakingDlg::OnPriceKillFocus(int index)
{
    CBcdEdit& edit = m_priceEdits[static_cast<std::size_t>(index)];
    if (m_strInstrument.isEmpty() || !edit.GetSafeHwnd() || edit.GetValue().isEmpty())
        return;
    const QScopedValueRollback<bool> deaf(m_bPageLive, false);
    std::uint8_t price[8] = {};
    if (!ReadPrice(index, price))
        return;
    // The reformatted text is still what the user typed.
    const BOOL typed = edit.GetModify();
    QString text;
    ExchangeIssuePrice(text, price, kBcdPrice, m_strInstrument, true);
    edit.SetValue(text);
    // SetPriceValue forces the modify flag to TRUE; here the earlier state is put back, so tabbing
    // through the price of an untouched quote does not turn it into an entry.
    edit.SetModify(typed);
}

// --- "a" and "b"

void CMarketMakingDlg::OnCopyBidToAsk(int row)
{
    if (m_strInstrument.isEmpty())
        return;
    CopyAtSpread(CMMSlots::BidIndex(row), CMMSlots::AskIndex(row), true);
}

void CMarketMakingDlg::OnCopyAskToBid(int row)
{
    if (m_strInstrument.isEmpty())
        return;
    CopyAtSpread(CMMSlots::AskIndex(row), CMMSlots::BidIndex(row), false);
}

// Fills one side of a row from the other. The price needs the instrument's required statistics and
// a readable source price; when either is lacking the target keeps its price, but quantity and
// customer are still copied.
void CMarketMakingDlg::CopyAtSpread(int from, int to, bool upwards)
{
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    // Marked before the edits are written: the page stays live here, so any change notice these
    // writes raise finds the slot already modified.
    m_slots.SetModified(to);
    std::uint8_t source[8] = {};
    const MsgMMStat* required = RequiredStat(m_strInstrument);
    if (required && ReadPrice(from, source)) {
        std::uint8_t target[8] = {};
        const std::uint8_t* spread = m_nSpreadVariant == 1 ? required->spread2 : required->spread1;
        if (MMPriceAtSpread(source, spread, m_issue, upwards, target))
            SetPriceValue(to, target);
    }
    m_quantityEdits[t].SetValue(m_quantityEdits[f].GetValue());
    m_customerCombos[t]->SetWindowText(m_customerCombos[f]->GetWindowText());
    UpdateEntryState();
}

// --- "CV" and the required quantity

void CMarketMakingDlg::OnComputeVolumes()
{
    // Both records must have arrived before CV does anything, although only the required one
    // supplies a figure.
    const MsgMMStat* actual = m_strInstrument.isEmpty() ? nullptr : ActualStat(m_strInstrument);
    const MsgMMStat* required = m_strInstrument.isEmpty() ? nullptr : RequiredStat(m_strInstrument);
    if (!actual || !required)
        return;
    const QString view = GetViewRate().currency;
    // While this is set, OnQuantityChange reports the writes to the slots as CV's own and not as
    // typing. The rollback clears it on every way out.
    const QScopedValueRollback<bool> writing(m_bWritingVolumes, true);
    for (int index : kMMBidsThenAsks) {
        std::uint8_t price[8] = {};
        // A row without a readable price is skipped before anything is marked, so it stays
        // untouched.
        if (!ReadPrice(index, price))
            continue;
        // The amount is the instrument's, in its own currency; the typed price is in the view currency.
        ConvertCurrencyValue(price, view, m_issue, m_issue.price_currency, kConvertPrice);
        std::uint8_t quantity[8] = {};
        // The required amount of the first variant, whichever the page shows.
        if (!MMQuantityForAmount(required->bidAmount1, price, m_issue.lot, quantity))
            continue;
        char text[BcdTextCapacity(kBcdQuantity)] = {};
        BcdToTextA(text, quantity, kBcdQuantity, 0);
        // Reached only once a quantity was found, so a row that CV cannot compute does not become
        // an entry.
        m_slots.SetModified(index);
        m_quantityEdits[static_cast<std::size_t>(index)].SetValue(QString::fromLatin1(text));
        // Rows 1, 2 and 3 give the bits 1, 2 and 4, kept apart for bids and asks. The bit is set
        // after SetValue because a quantity change can itself alter the marks.
        const int bit = 1 << (CMMSlots::RowOf(index) - 1);
        if (CMMSlots::IsBid(index))
            m_slots.bidMarks |= bit;
        else
            m_slots.askMarks |= bit;
        // The text colour follows the mark through OnCtlColor, so the edit has to be drawn again
        // even if its text is the same as before.
        m_quantityEdits[static_cast<std::size_t>(index)].Invalidate();
    }
    UpdateEntryState();
}

// Puts the required quantity back into one slot. Unlike CV it takes the variant the page shows,
// and it needs no actual statistics.
void CMarketMakingDlg::OnRestoreQuantity(int index)
{
    const MsgMMStat* required = m_strInstrument.isEmpty() ? nullptr : RequiredStat(m_strInstrument);
    if (!required)
        return;
    m_slots.SetModified(index);
    const std::uint32_t volume = MMRequiredQuantity(*required, CMMSlots::IsBid(index), m_nSpreadVariant);
    std::uint8_t quantity[8] = {};
    // The number goes through decimal text into BCD because FormatQuantityShort takes a BCD
    // quantity.
    BcdFromTextA(quantity, kBcdQuantity, std::to_string(volume).c_str());
    QString text;
    FormatQuantityShort(text, quantity, true);
    m_quantityEdits[static_cast<std::size_t>(index)].SetValue(text);
    UpdateEntryState();
}

// --- drops and pastes

const AcceptedDrop* CMarketMakingDlg::GetAcceptedDrops() { return kMarketMakingDrops; }

// The area runs from a row's first step button (plus for a bid, minus for an ask) to its customer
// combo, in the parent's client coordinates or in the page's own when it has no parent. For index
// 4, bid row 2, the button is IDC_PLUS_BID1 + 1. If either control is absent the result is empty
// and matches no point.
RECT CMarketMakingDlg::RowArea(int index) const
{
    const bool bid = CMMSlots::IsBid(index);
    const int row = CMMSlots::RowOf(index);
    const int button = bid ? IDC_PLUS_BID1 + row - 1 : IDC_MINUS_ASK1 + row - 1;
    RECT area{};
    Window* first = GetDlgItem(button);
    Window* second = GetDlgItem(MMCustomerId(index));
    if (!first || !second)
        return area;
    RECT a;
    RECT b;
    first->GetWindowRect(&a);
    second->GetWindowRect(&b);
    area = UnionOf(a, b);
    if (Window* parent = GetParent())
        parent->ScreenToClient(&area);
    else
        ScreenToClient(&area);
    return area;
}

// Only the rows of the asked side are tested, so a bid held over an ask row gives -1 just as a
// point outside every row does.
int CMarketMakingDlg::SlotAtPoint(POINT point, bool ask) const
{
    if (!GetSafeHwnd())
        return -1;
    // The toolkit hands the point in the page's client coordinates; the areas are the parent's.
    if (Window* parent = GetParent()) {
        ClientToScreen(&point);
        parent->ScreenToClient(&point);
    }
    for (int row = 1; row <= kMMRows; ++row) {
        const int index = ask ? CMMSlots::AskIndex(row) : CMMSlots::BidIndex(row);
        if (PointIn(RowArea(index), point))
            return index;
    }
    return -1;
}

// Selecting the item sends the list's change notice, and OnInstrumentSelected then loads the
// instrument before SetItemState returns. The final comparison tells whether that worked: a failed
// lookup empties m_strInstrument, and the drop is refused.
bool CMarketMakingDlg::SelectDroppedInstrument(const QString& name)
{
    if (name.isEmpty() || !RequiredStat(name))
        return false;
    const int item = FindListItem(name);
    if (item < 0)
        return false;
    if (!(m_list.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED)) {
        // Index -1 means every item. The old selection goes first because OnInstrumentSelected
        // takes the first selected item it finds.
        m_list.SetItemState(-1, 0, LVIS_SELECTED);
        m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    return m_strInstrument == name;
}

// This is more than a query: when it accepts, the page has already switched to the dragged quote's
// instrument. All checks that can refuse therefore come before SelectDroppedInstrument.
BOOL CMarketMakingDlg::CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y)
{
    if (!CFECurDlg::CanAcceptData(data, keyState, x, y))
        return FALSE;
    return TakeRecordSet(data, [&](CDataDriver* records) {
               if (!records || records->GetRowCount() < 1 || !RecordHas(*records, "issue_name"))
                   return 0;
               const QString name = RecordText(*records, "issue_name");
               if (name.isEmpty() || !RequiredStat(name) || FindListItem(name) < 0)
                   return 0;
               // The instrument changes only for a quote that lands on a row of its side.
               if (SlotAtPoint(POINT{x, y}, RecordInt(*records, "is_Ask") != 0) < 0)
                   return 0;
               return SelectDroppedInstrument(name) ? 1 : 0;
           }) != 0;
}

// Returns 0 when there is no row, the point is on no row of the quote's side or the instrument
// cannot be selected, and 1 both for a quote taken over and for a record of another kind, which
// changes nothing.
int CMarketMakingDlg::OnDataDropped(CDataDriver* records, int x, int y)
{
    if (!records || records->GetRowCount() < 1)
        return 0;
    const QString kind = records->ClassTag();
    if (records->TableName() != QLatin1String("Quote") ||
        (kind != QLatin1String("class_CQuoteItem") && kind != QLatin1String("Alert")))
        return 1;
    const bool ask = RecordInt(*records, "is_Ask") != 0;
    const int index = SlotAtPoint(POINT{x, y}, ask);
    // The selection must come before the values are written: choosing another instrument clears
    // the slots and loads m_issue, which the price conversion below uses.
    if (index < 0 || !SelectDroppedInstrument(RecordText(*records, "issue_name")))
        return 0;
    std::uint8_t price[8] = {};
    std::uint8_t quantity[8] = {};
    RecordDecimal(*records, "price", price, kBcdPrice);
    RecordDecimal(*records, "qty", quantity, kBcdQuantity);
    // A quote window's row carries its price in the instrument's currency.
    if (RecordHas(*records, "RateName"))
        ConvertCurrencyValue(price, m_issue.price_currency, m_issue, GetViewRate().currency, kConvertPrice);
    const auto i = static_cast<std::size_t>(index);
    m_slots.SetModified(index);
    // The record's own customer replaces what the combo holds; without one, FillDefaultCustomer
    // fills the combo only if it is empty.
    const QString customer = RecordText(*records, "settl_pair");
    if (!customer.isEmpty())
        m_customerCombos[i]->SetWindowText(customer);
    else
        FillDefaultCustomer(index);
    SetPriceValue(index, price);
    QString text;
    FormatQuantityShort(text, quantity, true);
    m_quantityEdits[i].SetValue(text);
    UpdateEntryState();
    return 1;
}
