/*
 * Keeps the six entry slots in step with quote events and user edits, and works out an
 * instrument's regime list and starting terms. A quote event is first given a slot, then compared
 * with the shared memo and terms, then copied in, after which its side may be sorted. The action
 * and modified fields decide which slots are free and which hold unsent changes. nothingModified
 * is a stored answer that only UpdateEntryState refreshes here, so it must run after edits for
 * sorting to follow the current state.
 */
#include "ipo/MMSlots.h"

#include "tables/IssueTexts.h"
#include "tables/IssuesWideItem.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kMMHighestNumber = 3;
constexpr std::uint32_t kMMRegimeM = 0x20000;
constexpr std::uint32_t kMMRegimeR = 0x40000;
constexpr int kMMHighestDays = 10;

QString MMFirstLetter(const QString& name) { return name.isEmpty() ? QStringLiteral(" ") : name.left(1); }

// The letter of the first pay condition of the currency; empty when none has it.
QString MMPayConditionLetter(const std::vector<MMPayConditionRow>& rows, const QString& currency)
{
    for (const MMPayConditionRow& row : rows) {
        // A matching row with an empty name gives " ", which stays distinct from the empty text
        // for no match.
        if (row.value == currency)
            return MMFirstLetter(row.name);
    }
    return QString();
}

}  // namespace

// The type set here survives every later Clear, but mm does not: a cleared slot has number 0 until
// one is assigned again.
CMMSlots::CMMSlots()
{
    for (int row = 1; row <= kMMRows; ++row) {
        Slot(AskIndex(row)).type = 'A';
        Slot(BidIndex(row)).type = 'B';
        Slot(AskIndex(row)).mm = static_cast<std::uint8_t>(row);
        Slot(BidIndex(row)).mm = static_cast<std::uint8_t>(row);
    }
}

void CMMSlots::ClearSlots()
{
    for (CMMQuoteItem& slot : m_slots)
        slot.Clear();
}

void CMMSlots::ResetShared()
{
    bidMarks = 0;
    askMarks = 0;
    memoChosen = false;
    termsChosen = false;
    memoText.clear();
}

bool CMMSlots::AllNew() const
{
    return std::all_of(m_slots.begin(), m_slots.end(), [](const CMMQuoteItem& slot) { return slot.action == 'N'; });
}

bool CMMSlots::AnyModified() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const CMMQuoteItem& slot) { return slot.modified; });
}

int CMMSlots::FindSlotByNumber(char type, std::uint8_t mm) const
{
    const int first = type == 'B' ? BidIndex(1) : AskIndex(1);
    for (int index = first; index < first + kMMRows; ++index) {
        if (Slot(index).mm == mm)
            return index;
    }
    return -1;
}

int CMMSlots::FindSlotForEvent(const CMMQuoteItem& quote, int event) const
{
    if (event != kMMQuoteInsert)
        return FindSlotByNumber(quote.type, quote.mm);
    // A slot emptied by a delete event keeps its number, so an insert with that number is dropped
    // until the slot is cleared.
    if (FindSlotByNumber(quote.type, quote.mm) >= 0)
        return -1;
    const int first = quote.type == 'B' ? BidIndex(1) : AskIndex(1);
    for (int index = first; index < first + kMMRows; ++index) {
        if (Slot(index).action == 'N' && !Slot(index).modified)
            return index;
    }
    return -1;
}

int CMMSlots::ApplyQuoteEvent(const CMMQuoteItem& quote, int event, const QString& viewCurrency)
{
    if (quote.mm > kMMHighestNumber)
        return -1;
    const int index = FindSlotForEvent(quote, event);
    if (index < 0)
        return -1;
    CMMQuoteItem& slot = Slot(index);
    if (event == kMMQuoteDelete) {
        // Price, quantity and number stay in the slot as an unsent entry, and the modified flag
        // keeps inserts from overwriting it.
        slot.modified = true;
        slot.error_mark = 0;
        slot.action = 'N';
        UpdateEntryState();
    } else {
        const bool wasModified = slot.modified;
        // Must come before the quote is copied in: with its action 'U' already in a slot, AllNew
        // would be false and the first quote could not set the shared values.
        SyncTermsFromQuote(quote.memo, quote.paycond, quote.settl_text);
        slot = quote;
        slot.modified = slot.modified || wasModified;
        slot.SetAmountFromPrice(viewCurrency);
    }
    // Sorting would move rows under a user who has unsent changes. After it the quote may sit on
    // another row than index, which is the place it landed in before the sort.
    if (nothingModified) {
        const auto first = m_slots.begin() + (IsBid(index) ? BidIndex(1) : AskIndex(1));
        std::stable_sort(first, first + kMMRows);
    }
    return index;
}

void CMMSlots::SyncTermsFromQuote(const QString& memo, const QString& paycond, const QString& settlText)
{
    const bool allNew = AllNew();
    if (!memoChosen) {
        if (allNew)
            memoText = memo;
        else if (memoText != memo)
            memoText.clear();
    }
    if ((instrumentFlags & kMMQuoteBoardFlag) || termsChosen)
        return;
    if (allNew) {
        currKey = paycond;
        // If the first quote has paycond "K" and days "2" and the second "K" and "0", both keys go
        // blank, although only the days differ. They stay blank when a later quote brings "K" and
        // "2" again, since that is compared with the blanks.
        regKey = settlText;
    } else if (currKey != paycond || regKey != settlText) {
        currKey.clear();
        regKey = QStringLiteral(" ");
    }
}

bool CMMSlots::ClearMarksFrom(int index)
{
    int& marks = IsBid(index) ? bidMarks : askMarks;
    const int before = marks;
    // For row 2 the shifted mask is 0xE, so the kept bits are 0x1: marks 0x7 become 0x1 and only
    // row 1 stays marked.
    marks &= ~(0x7 << (RowOf(index) - 1)) & 0x7;
    return marks != before;
}

MMEditResult CMMSlots::PriceChanged(int index)
{
    const bool marksChanged = ClearMarksFrom(index);
    MMEditResult result;
    if (!Slot(index).modified) {
        Slot(index).modified = true;
        result.becameModified = true;
        result.refreshState = true;
    } else {
        result.refreshState = marksChanged;
    }
    return result;
}

MMEditResult CMMSlots::QuantityChanged(int index, bool focusOnCv)
{
    if (!focusOnCv)
        ClearMarksFrom(index);
    MMEditResult result;
    if (!Slot(index).modified) {
        Slot(index).modified = true;
        result.becameModified = true;
        result.refreshState = true;
    }
    return result;
}

// Clearing leaves the slot new, unmodified and without a number, which is what FindSlotForEvent
// needs to place a later insert there.
void CMMSlots::SlotSent(int index)
{
    Slot(index).modified = false;
    Slot(index).Clear();
}

void CMMSlots::SlotDeletedForEdit(int index)
{
    CMMQuoteItem& slot = Slot(index);
    slot.action = 'N';
    slot.error_mark = 0;
    slot.modified = true;
}

void CMMSlots::SlotFailed(int index, char errorMark, const QString& text)
{
    Slot(index).error_mark = errorMark;
    Slot(index).status_text = text;
}

void CMMSlots::SetAllModified()
{
    for (CMMQuoteItem& slot : m_slots)
        slot.modified = true;
}

bool CMMSlots::ChooseTerms()
{
    const bool fresh = !termsChosen;
    termsChosen = true;
    SetAllModified();
    return fresh;
}

bool CMMSlots::ChooseMemo()
{
    const bool fresh = !memoChosen;
    memoChosen = true;
    SetAllModified();
    return fresh;
}

bool CMMSlots::UpdateEntryState()
{
    nothingModified = !AnyModified();
    return !nothingModified;
}

bool CMMSlots::RowMarked(int index) const
{
    const int marks = IsBid(index) ? bidMarks : askMarks;
    return (marks >> (RowOf(index) - 1)) & 1;
}

QStringList MMRegimeTexts(const QStringList& clearingNames, std::uint32_t instrumentFlags)
{
    QStringList texts{QStringLiteral(" ")};
    for (const QString& name : clearingNames) {
        const std::uint32_t bit = SettlRegimeToFlag(name);
        // Testing against bit rather than for non-zero lets a name with flag 0 through and
        // requires every bit of a wider flag.
        if ((instrumentFlags & bit) == bit)
            texts << MMFirstLetter(name);
    }
    for (int days = 0; days <= kMMHighestDays; ++days)
        texts << QString::number(days);
    return texts;
}

MMTerms MMTermsDefaults(const CIssuesWideItem& issue, const std::vector<MMPayConditionRow>& payConditions)
{
    MMTerms terms;
    // Both bits are needed; with one alone the instrument falls through to the next case. An
    // instrument that fits neither case keeps an empty Curr and a blank Reg.
    if ((issue.type & kMMBothSettlFlags) == kMMBothSettlFlags) {
        terms.curr = MMPayConditionLetter(payConditions, issue.settl_currency);
        terms.reg = QStringLiteral("C");
    } else if (issue.IsKind1Or4()) {
        if (issue.type & kMMRegimeM)
            terms.reg = QStringLiteral("M");
        else if (issue.type & kMMRegimeR)
            terms.reg = QStringLiteral("R");
        terms.curr = MMPayConditionLetter(payConditions, issue.currency);
    }
    return terms;
}
