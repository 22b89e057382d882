#pragma once
// What the Trade Report page knows without its windows: the report's texts, its mode and the rules
// that follow from them (the state of every control, the state texts, the caption of Submit, which
// action Submit and Delete send and which mode follows, the texts of a change made by the other
// side, the checks before a send) and the fields it derives (rates, amount, accrued interest,
// settlement days and date, the spin range, the default settlement currency). The page reads its
// controls into the model, lets it work and writes the controls back. The tables and settings the
// rules consult come through TradeReportLookups, so that the rules can be tested with fakes.
//
// Not here: the lists the page binds to its combos, the watchers, sending and filling from records.
#include "link/Moment.h"
#include "tables/IssuesWideItem.h"

#include <QString>

#include <cstdint>
#include <vector>

using COLORREF = std::uint32_t;

class CAssetMyFirmItem;
class CLimitItem;
class CSettlPairItem;

// The page modes; the numbers are the page's own.
enum TradeMode : int {
    kTradeBlank = 0,
    kTradeEntry = 1,
    kTradeError = 3,
    kTradeNEI = 4,
    kTradeDEL = 5,
    kTradeQuoteAccept = 7,
    kTradeCOB = 8,
    kTradeCOM = 9,
    kTradeVXI = 10,
    kTradeCXL = 11,
    kTradeVXC = 12,
    kTradeNEW = 13,
    kTradeONE = 14,
    kTradeNEO = 15,
    kTradeEOM = 16,
    kTradeEOA = 17,
    kTradeNEL = 21,
    kTradeCOL = 22,
};

// The instrument flags (column "type") the page's rules test.
inline constexpr std::uint32_t kTradeFlagHvn = 0x4;
inline constexpr std::uint32_t kTradeFlagIssueChoice = 0x200;
inline constexpr std::uint32_t kTradeFlagTPlusN = 0x400;
inline constexpr std::uint32_t kTradeFlagCcp = 0x800;
inline constexpr std::uint32_t kTradeFlagLoa = 0x200000;
inline constexpr std::uint32_t kTradeFlagOrderBook = 0x10000000;

// The state colours of a purchase and a sale.
inline constexpr COLORREF kTradePurchaseColour = 0xFFC0C0;
inline constexpr COLORREF kTradeSaleColour = 0xC0C0FF;

// The status code a mode sends (1 in Blank and Entry, 0 in Error and QuoteAccept).
int TradeModeStatusCode(int mode);
// The mode of a report's status text; Error for a status outside the modes of the page.
int TradeModeFromStatus(const QString& status);

// How SetMode leaves a control (the Trade Report page neither hides one nor leaves one as it was).
enum class TradeControlState { Enabled, Disabled, Editable, ReadOnly, Hidden, Unchanged };
struct TradeControlRule {
    int id;
    TradeControlState state;
};

// An action the page sends (0: none) and the mode that follows its success.
struct TradeStep {
    char action = 0;
    int nextMode = -1;
};

// The page's texts, as its controls show them.
struct TradeReportFields {
    QString instrument, instrumentName, contra, contraName, issue;
    QString price, quantity, amount, quoteQuantity, accrued;
    QString priceCurrency, settlCurrency, priceRate, instrumentRate, paymentRate;
    QString reg, settleDays, settleDate, settleDateShown, tradeMoment, transaction;
    QString statusLine, stateText;
    QString initCustomer, confCustomer, initMemo, confMemo, initExtId, confExtId;
    QString myLimit, counterpartyLimit, typeText;
};

// The tables and settings behind the rules. The defaults read the program's global tables, the
// exchange clock, the login and the user's settings.
class TradeReportLookups {
public:
    virtual ~TradeReportLookups() = default;
    // The instrument's record; false (item cleared) when it is not in the table.
    virtual bool FindInstrument(const QString& name, CIssuesWideItem& item) const;
    // The "bl_currency" rate of a code as a 16.6 text; empty when the code is not listed.
    virtual QString CurrencyRate(const QString& code) const;
    virtual int SchemeSettleDays(const QString& reg) const;
    virtual bool SchemeUSCalendar(const QString& reg) const;
    // The accrued interest (16.5 text) of the instrument on the delivery date; false when none.
    virtual bool AccruedInterest(std::uint32_t issueId, const Moment& delivery, QString& accrued) const;
    // The currency of the user's settlement pair of the accounts; false when there is none.
    virtual bool SettlPairCurrency(const QString& accounts, const QString& customer, QString& currency) const;
    virtual QString FirmFullName(const QString& firm) const;
    // The user's firm: the first part of the login name.
    virtual QString OwnFirm() const;
    virtual Moment Now() const;
    virtual QString ProfileString(const char* section, const char* key, const QString& defaultValue) const;
    virtual int ProfileInt(const char* section, const char* key, int defaultValue) const;
    // The user's settlement pair of the accounts and customer; false when there is none.
    virtual bool FindSettlPair(const QString& accounts, const QString& customer, CSettlPairItem& pair) const;
    // The own firm's asset of the key, copied into it; false when the table has none.
    virtual bool FindOwnAsset(CAssetMyFirmItem& asset) const;
    // The limit of the key's two firms, copied into it; false when there is none.
    virtual bool FindLimit(CLimitItem& limit) const;
    // The code whose second form is shortCode under the instrument.
    virtual QString ICodeByShortCode(const QString& instrument, const QString& shortCode) const;
};

class CTradeReportModel {
public:
    explicit CTradeReportModel(const TradeReportLookups& lookups) : m_lookups(lookups) {}

    // --- state
    TradeReportFields f;
    int mode = kTradeBlank;
    int previousMode = kTradeBlank;
    int ownership = 1;
    int loadedDirection = 0;
    int direction = 0;  // 1 purchase
    bool busy = false;
    bool initiatorSide = true;
    std::uint32_t quoteId = 0;
    COLORREF stateColour = kTradeSaleColour;
    // The settlement-days spin range.
    int spinLow = 0;
    int spinHigh = 30;

    // The instrument of the page; false (item cleared) without one.
    bool FindInstrument(CIssuesWideItem& item) const;
    // The side's texts: the initiator's while the initiator side is set, else the confirmer's.
    QString& Customer() { return initiatorSide ? f.initCustomer : f.confCustomer; }
    QString& Memo() { return initiatorSide ? f.initMemo : f.confMemo; }
    QString& ExtId() { return initiatorSide ? f.initExtId : f.confExtId; }
    const QString& Customer() const { return initiatorSide ? f.initCustomer : f.confCustomer; }

    // --- modes and rules
    bool IsInitiatorView() const { return IsInitiatorViewIn(mode); }
    bool IsInitiatorViewIn(int inMode) const;
    bool CanEditQuantityOnAffirm() const;
    // Previous mode, mode, state colour and state text (ownership 1 in Blank, Entry, QuoteAccept).
    void SetMode(int newMode);
    QString StateText() const;
    // The string of Submit's caption: 414 "&Submit" or 415 "&Affirm".
    int SubmitCaptionId() const;
    // Every control SetMode sets, with its state.
    std::vector<TradeControlRule> ControlStates() const;
    TradeStep SubmitStep() const;
    // Sets the direction to purchase first where the delete of ownership 3 asks it.
    TradeStep DeleteStep();
    // The string of the text that tells of a change from previousMode to the current mode; 0 none.
    int StateChangeTextId(int fromMode) const;
    // The string of the first missing field; 0 when the report may be sent.
    int Validate() const;

    // --- the fields the page derives
    void LookupRates();
    void ComputeAmount();
    void ComputeAccrued();
    void ComputeSettlementDate();
    // Settlement days from one moment to the other for a loaded report.
    int SettlementDaysBetween(const Moment& from, const Moment& to) const;
    void ApplySchemeDays();
    void SetSettleDaysRange();
    void ApplyDefaultSettleCurrency();
    // The price currency chosen; the settlement currency chosen.
    void OnPriceCurrencyChanged();
    void OnSettlCurrencyChanged();
    // The typed price or quantity: the amount, and the quantity printed as a whole number.
    void OnAmountInputChanged();

    // What the refresh derives without the page's lists: contra and instrument names, the scheme the
    // instrument's flags impose, the settlement date, the pair's currency, the price currency and
    // rates, the state text and colour, accrued interest and amount, Blank and Entry by the instrument.
    void RefreshFields();
    // Blank with an instrument becomes Entry, Entry without one Blank.
    void FollowInstrument();
    // The scheme the instrument's flags impose ("HVN", "LOA").
    void ApplySchemeFromFlags(const CIssuesWideItem& issue);
    // Every text empty, quote id and directions 0, not busy.
    void ClearFields();

private:
    QString FormatQuantity(const QString& text) const;
    const TradeReportLookups& m_lookups;
};
