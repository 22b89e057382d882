#pragma once
// What the Repo Report page knows without its windows: the report's texts, its mode and the rules that
// follow from them (whose turn it is, the side and direction a loaded report implies, the state of every
// control, the captions and the part-dependent labels, what Submit, Edit and Delete send and which mode
// follows) and the fields it derives (dates with the cut-off warning, rates, the repurchase price, both
// amounts, "Available", the customer's currency, the price and quantity of a repo quote). The page reads
// its controls into the model, lets it work and writes them back. The tables come through
// RepoReportLookups, so that the rules and sums can be tested with fakes.
//
// Not here: the lists bound to the combos, the watchers themselves, sending and the fill from records.
#include "trades/TradeReportModel.h"

#include "link/Moment.h"

#include <QString>

#include <cstdint>
#include <optional>

class CDataDriver;

// The page modes that have a name; 14 to 17 are the steps of a report without the HVN bit.
enum RepoMode : int {
    kRepoBlank = 0,
    kRepoEntry = 1,
    kRepoError = 3,
    kRepoUNI = 4,
    kRepoDEL = 5,
    kRepoCOB = 8,
    kRepoUNC = 9,
    kRepoBAC = 10,
    kRepoBAA = 11,
    kRepoBAX = 12,
    kRepoBAY = 13,
    kRepoStep14 = 14,
    kRepoStep15 = 15,
    kRepoStep16 = 16,
    kRepoStep17 = 17,
};

// The directions, in the order of the radio buttons.
enum RepoDirection : int {
    kRepoDirLendMoney = 0,
    kRepoDirBorrowMoney = 1,
    kRepoDirLendSecurities = 2,
    kRepoDirBorrowSecurities = 3,
};

// The state colours of a purchase and a sale.
inline constexpr COLORREF kRepoPurchaseColour = 0xFFC0C0;  // RGB(192,192,255)
inline constexpr COLORREF kRepoSaleColour = 0xC0C0FF;      // RGB(255,192,192)

// How SetMode leaves a control: the trade report's states, the page applies both alike.
using RepoControlState = TradeControlState;

// The mode of a report's status code; -1 for a status the page has no mode for.
int RepoModeFromStatusCode(int code);

// The repo action a direction sends in the first or the second part.
char RepoActionOf(int direction, bool secondPart);

// A one-character code of a record: an integer column holds the character's code (as the exporters
// write it), a text column the character itself; 0 when missing or empty.
char16_t RecordCharCode(const CDataDriver& records, const char* name);

// A repo quote the page was filled from: what the price and quantity are derived from.
struct RepoOrderData {
    QString haircut;  // 8.4, percent
    QString listIssues;
    QString issueName;
    QString quantity;
    QString volume;   // 26.2
    QString rate;     // 8.4
    char16_t repoAction = 0;

    void Clear();
    // The columns "issue_name", "list_issues", "haircut", "qty", "volume", "rate" and "repo_action" of
    // the driver's current row.
    void Load(const CDataDriver& records);
};

// The page's texts, as its controls show them.
struct RepoReportFields {
    QString instrument, instrumentName, contra, contraName, customer, reg;
    QString currency, price, quantity, amount, available, transaction, moment;
    QString days, newDays, repurchaseDate, newRepurchaseDate, repurchaseDateShown, newDateShown;
    QString statusLine, stateText;
    QString priceRate, currencyRate, paymentRate;
    QString memo, contraMemo, extId, issueCode, rate, repurchasePrice, repurchaseAmount;
    QString initCustomer, confCustomer, initMemo, confMemo, initExtId, confExtId, savedIssueCode;
};

// The tables the rules read beyond the trade report's: the listing option that adds accrued interest.
class RepoReportLookups : public TradeReportLookups {
public:
    // True when the Registry entry ("list-" + listing, "repo_bond_option") holds "1".
    virtual bool RepoBondOption(const QString& listing) const;
};

// The asset rows "Available" follows (0: none found; the watcher keeps what it watched).
struct RepoAvailability {
    int moneyAssetId = 0;
    int securitiesAssetId = 0;
};

class CRepoReportModel {
public:
    explicit CRepoReportModel(const RepoReportLookups& lookups) : m_lookups(lookups) {}

    // --- state
    RepoReportFields f;
    int mode = kRepoBlank;
    int previousMode = kRepoBlank;
    int ownership = 1;       // 1 the user's firm initiated, 2 it is the counterparty, 3 both
    bool secondPart = false;
    bool editingTerms = false;
    bool errorShown = false;
    int direction = kRepoDirLendMoney;
    int side = 0;            // 1 purchase, 0 sale
    char repoAction = ' ';   // of a loaded report; ' ' for a new one
    std::uint32_t tradeRef = 0;
    std::uint32_t initQuoteId = 0;
    int reportStatus = 0;    // status code of the loaded report; 0 without one
    Moment tradeMoment{};
    Moment newSettlementDate{};
    COLORREF stateColour = kRepoSaleColour;
    std::optional<RepoOrderData> sourceOrder;

    bool FindInstrument(CIssuesWideItem& item) const;

    // --- modes and rules
    bool IsInitiatorView() const { return IsInitiatorViewIn(mode); }
    bool IsInitiatorViewIn(int inMode) const;
    // Previous mode, mode, the part, then the state text and side.
    void SetMode(int newMode);
    void UpdateStateText();
    void SyncSideFromAction();
    // The status code the mode sends: the loaded report's in modes 14 to 17, 0 in Error.
    int StatusCode() const;
    // The status text of the state field for the mode and whose turn it is.
    QString StateTextOf(int inMode) const;
    RepoControlState GetControlState(int inMode, int id, bool initiator) const;
    // A new date or a non-zero repurchase price: the counterparty proposed new terms.
    bool ChangeOnTable() const;
    // The strings of button 1 and button 1006 after SetMode.
    int SubmitCaptionId() const;
    int EditCaptionId() const;
    // The string of a part-dependent label or radio (0 for another control).
    int LabelTextId(int id) const;
    // What Submit sends on the instrument and the next mode (action 0: nothing).
    TradeStep SubmitStep(const CIssuesWideItem& issue, bool found) const;
    TradeStep DeleteStep() const;
    // A new repurchase date before the exchange's today may not be sent, except with 'R' and in modes
    // 12 and 13.
    bool NewDateRefused(char action) const;
    // Edit in mode 10 on the counterparty side: starts the new terms with the current ones.
    void BeginEditingTerms();
    // A direction button clicked (the new direction read): on a loaded report the page moves to the
    // side whose turn the new direction makes it, with that side's customer, memos and ext id, and the
    // report's issue code comes back where that side delivers securities; the first part recomputes.
    void ChangeDirection();
    // The side's own customer, memo and ext id in the fields, the other side's kept.
    void SwapToSide(bool initiator);
    // Every text empty, the currency kept; mode untouched.
    void ClearFields();

    // --- the fields the page derives
    // Names, dates and the cut-off warning, rates, state text, Blank and Entry by the instrument.
    void RefreshFields();
    void ComputeRepoPrice();
    void ComputeAmount();
    void ComputeRepoAmount();
    // The amount of a leg of a bond (1 first, 2 second) on the date; nullopt when it cannot be computed.
    std::optional<QString> ComputeBondAmount(const QString& price, const QString& quantity, int leg,
                                             const Moment& date) const;
    QString ComputeQuotePrice() const;
    QString ComputeQuoteQuantity() const;
    // The source order's instrument with a market price: the price of ComputeQuotePrice, then for a
    // money repo the quantity the volume buys at it (for a bond at the price of the nominal), rounded half
    // up, and the amount of quantity and price. Without a market price the quote's terms stay.
    void TakeQuotePrice();
    QString GetCustomerPairCurrency() const;
    // "Available" and the asset rows behind it.
    RepoAvailability ComputeAvailable();
    // Money is delivered by the user in the direction and part; securities otherwise.
    bool DeliversSecurities() const;

private:
    bool BondOption(const CIssuesWideItem& issue) const;
    void CheckCutOff(const CIssuesWideItem& issue, const Moment& date);
    void RefreshDates(const CIssuesWideItem& issue, bool found);
    std::optional<QString> LegAmount(const QString& price, int leg) const;
    const RepoReportLookups& m_lookups;
};
