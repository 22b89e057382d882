#pragma once
// The six entry slots of the market-making page and the rules by which they change: which slot a quote
// event lands in, the shared memo and terms, the "CV" marks, the modified state and its colours, the
// regime list and the terms an instrument starts with. No widgets: the page binds it to its controls and
// runs what each step asks of the screen (filling, repainting, enabling).
//
// Slot indices: asks of rows 1 to 3 are 0 to 2, bids of rows 1 to 3 are 3 to 5.
#include "ipo/MMQuoteItem.h"

#include "platform/ui/GdiTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class CIssuesWideItem;

inline constexpr int kMMSlotCount = 6;
inline constexpr int kMMRows = 3;
// The events of the quote table (lParam of WM_FE_WATCHCHANGED).
inline constexpr int kMMQuoteInsert = 0;
inline constexpr int kMMQuoteUpdate = 1;
inline constexpr int kMMQuoteDelete = 2;
// A slot the user changed is white; one that shows what the exchange holds is light blue.
inline constexpr COLORREF kMMModifiedColour = 0xFFFFFF;
inline constexpr COLORREF kMMUnmodifiedColour = 0xFFDDDD;
// The instrument trades on the quote-order board: its terms are fixed and each ask row picks a code.
inline constexpr std::uint32_t kMMQuoteBoardFlag = 4;
// The instrument settles in any currency (regime "C"): its terms are fixed too.
inline constexpr std::uint32_t kMMBothSettlFlags = 0x800 | 0x10000000;

// One row of the pay-condition list, in list order.
struct MMPayConditionRow {
    QString name;
    QString value;
};

// The Curr and Reg keys an instrument starts with.
struct MMTerms {
    QString curr;
    QString reg = QStringLiteral(" ");
};

// What an edit of a slot asks of the page.
struct MMEditResult {
    bool becameModified = false;  // the default customer is to be filled in
    bool refreshState = false;    // UpdateEntryState is to run
};

class CMMSlots {
public:
    CMMSlots();

    static int AskIndex(int row) { return row - 1; }
    static int BidIndex(int row) { return kMMRows + row - 1; }
    static bool IsBid(int index) { return index >= kMMRows; }
    static int RowOf(int index) { return index % kMMRows + 1; }

    CMMQuoteItem& Slot(int index) { return m_slots[static_cast<std::size_t>(index)]; }
    const CMMQuoteItem& Slot(int index) const { return m_slots[static_cast<std::size_t>(index)]; }

    // Every slot cleared; marks, chosen flags, memo and terms as a new instrument starts them.
    void ClearSlots();
    void ResetShared();

    bool AllNew() const;
    bool AnyModified() const;
    // The slot of the side ('B' bids, anything else asks) with that market-making number; -1 for none.
    int FindSlotByNumber(char type, std::uint8_t mm) const;
    // Where a quote event lands: an insert in the side's first unmodified new slot unless its number is
    // in use already, an update or delete in the slot of its number; -1 for none.
    int FindSlotForEvent(const CMMQuoteItem& quote, int event) const;
    // Applies one quote event of the firm; the slot it landed in, or -1 when it was dropped (mm above 3,
    // no slot). A delete leaves a modified new entry. Sorts the quote's side while nothing is modified.
    int ApplyQuoteEvent(const CMMQuoteItem& quote, int event, const QString& viewCurrency);
    // The shared memo and terms follow the quotes' common values and go blank when two disagree.
    void SyncTermsFromQuote(const QString& memo, const QString& paycond, const QString& settlText);

    MMEditResult PriceChanged(int index);
    // While the focus is on "CV" (which writes the quantities) the marks stay.
    MMEditResult QuantityChanged(int index, bool focusOnCv);
    void SetModified(int index) { Slot(index).modified = true; }
    // The outcomes of the page's transactions on one slot.
    void SlotSent(int index);
    void SlotDeleted(int index) { Slot(index).Clear(); }
    void SlotDeletedForEdit(int index);
    void SlotFailed(int index, char errorMark, const QString& text);
    void SetAllModified();
    // True when the choice is new (the shared combos are repainted in white).
    bool ChooseTerms();
    bool ChooseMemo();

    COLORREF SlotColour(int index) const { return Slot(index).modified ? kMMModifiedColour : kMMUnmodifiedColour; }
    // Recomputes nothingModified; true when some slot can be sent.
    bool UpdateEntryState();
    bool RowMarked(int index) const;

    int bidMarks = 0;
    int askMarks = 0;
    bool memoChosen = false;
    bool termsChosen = false;
    bool nothingModified = true;
    QString memoText;
    QString currKey;
    QString regKey = QStringLiteral(" ");
    std::uint32_t instrumentFlags = 0;

private:
    // The side's marks lose the row's bit and those of the rows below it.
    bool ClearMarksFrom(int index);

    std::array<CMMQuoteItem, kMMSlotCount> m_slots;
};

// The Reg list: " ", the first letter of each clearing name (a blank for an empty one) whose regime bit
// the instrument has (a name without a bit always), then "0" to "10".
QStringList MMRegimeTexts(const QStringList& clearingNames, std::uint32_t instrumentFlags);
// The Curr and Reg keys of an instrument that is not on the quote-order board. A currency no pay condition
// has leaves Curr empty, so that a quote is refused rather than sent with another currency's condition.
MMTerms MMTermsDefaults(const CIssuesWideItem& issue, const std::vector<MMPayConditionRow>& payConditions);
