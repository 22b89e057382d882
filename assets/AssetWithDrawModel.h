#pragma once
// The withdrawal page's form state: its mode (0..7), the kind of withdrawal that follows from it, and
// which controls each mode enables. The page asks the model for the mode after each user action and
// applies the controls it answers; the model touches no window.
//
// Modes: 0 nothing chosen, 1 money with an amount typed, 2 money withdrawn whole, 3 securities without an
// instrument, 4 securities with an amount typed, 5 securities withdrawn whole, 6 and 7 the same for a
// fixed asset (a pair whose settlement type is 'L').
#include <QString>

#include <optional>

struct AssetWithDrawInputs {
    bool customerEmpty = true;
    bool instrumentEmpty = true;
    bool withdrawAllMoney = false;
    bool withdrawAllSecurities = false;
    bool fixedInstrument = false;
};

// The instrument as the issues table knows it: what decides the issue combo and the delivery box.
struct AssetWithDrawIssue {
    bool issueCodes = false;  // flags 0x4 and 0x200: the issue combo applies
    bool deliverable = false; // properties hold the token "FD"
};

// The enabled state of the controls a mode decides; an empty optional leaves the control as it is.
struct AssetWithDrawControls {
    bool withdrawAllMoney = false;   // 5386
    bool moneyAmount = false;        // 5053
    bool instrument = false;         // 5127 and 5662
    bool withdrawAllSecurities = false;  // 5387
    bool securitiesAmount = false;   // 5057
    std::optional<bool> issue;       // 5618
    std::optional<bool> deliver;     // 5632
    bool clearDeliver = false;       // the delivery box is unticked (an instrument that cannot be delivered)
};

class CAssetWithDrawModel {
public:
    int Mode() const { return m_nMode; }
    // 0 money, 1 securities: always (mode > 2).
    int Kind() const { return m_nMode > 2 ? 1 : 0; }
    bool IsMoney() const { return m_nMode <= 2; }
    bool IsFixed() const { return m_nMode >= 6; }

    void SetMode(int mode) { m_nMode = mode < 0 || mode > 7 ? 0 : mode; }

    // The customer text changed: empty gives 0; otherwise the current kind with the withdraw-all box.
    void OnCustomerEdit(const AssetWithDrawInputs& in);
    // A kind radio was pressed (kind 0 money, 1 securities).
    void OnKindChanged(int kind, const AssetWithDrawInputs& in);
    // An instrument was chosen (securities only; without a fixed asset).
    void OnInstrumentSelected(const AssetWithDrawInputs& in);
    // An issue was chosen (securities only).
    void OnIssueSelected(const AssetWithDrawInputs& in);
    void OnWithdrawAllMoney(bool ticked);
    void OnWithdrawAllSecurities(bool ticked, bool fixedInstrument);
    // The depository turned out to be an 'L' pair: 4 becomes 6, 5 becomes 7.
    void OnFixedPair();
    // The depository turned out to hold no fixed asset: 6 becomes 4, 7 becomes 5 (a fixed-asset mode
    // without its asset would send the asset of another pair).
    void OnPlainPair();
    void Reset() { m_nMode = 0; }

    // The controls of the mode. issue: the instrument's entry in the issues table, when it has one.
    static AssetWithDrawControls Controls(int mode, const std::optional<AssetWithDrawIssue>& issue);

private:
    int SecuritiesMode(const AssetWithDrawInputs& in) const;

    int m_nMode = 0;
};

// What "Withdraw All" takes of an available money amount (its text, signed 26.2): the reserve held back
// when the amount is above it; an amount at or below the reserve is returned unchanged (the exchange checks
// the reserve). Two decimals; an available text that does not parse is returned as it stands.
QString GetWithdrawAllAmount(const QString& available, long long reserve);
