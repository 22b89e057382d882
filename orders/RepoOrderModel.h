#pragma once
// What the Repo Order page decides without its windows: the state of every control, the regime options
// an instrument offers and their default, the group-members text, and the body of the repo order a press
// sends. The page reads its controls into RepoOrderFields, asks here and writes the controls back.
#include "tables/IssuesWideItem.h"
#include "tables/ItemGroup.h"

#include "link/Transactions.h"

#include <QString>

#include <cstdint>
#include <vector>

// The controls of the Repo Order page (dialog 6099).
namespace repo_dlg {
inline constexpr int kAnyFromDay = 1000;
inline constexpr int kAnyRepoDays = 1001;
inline constexpr int kRate = 1003;
inline constexpr int kStatus = 1035;
inline constexpr int kMoneyBorrow = 1154;
inline constexpr int kMoneyLend = 1155;
inline constexpr int kSecurBorrow = 1156;
inline constexpr int kSecurLend = 1157;
inline constexpr int kMoneyInstr = 1158;
inline constexpr int kSecurInstr = 1159;
inline constexpr int kRegime = 1161;
inline constexpr int kSettleCur = 1162;
inline constexpr int kCustomer = 1163;
inline constexpr int kRepoGroups = 1166;
inline constexpr int kSendAsNew = 1168;
inline constexpr int kInstrMode = 1170;
inline constexpr int kGroupMode = 1171;
inline constexpr int kRepoDaysSpin = 1173;
inline constexpr int kMoneyButton = 1174;
inline constexpr int kFromDaySpin = 1175;
inline constexpr int kDelete = 1237;
inline constexpr int kReset = 1238;
inline constexpr int kAmount = 5011;
inline constexpr int kRepoDays = 5089;
inline constexpr int kFromDay = 5090;
inline constexpr int kHaircut = 5110;
inline constexpr int kMemo = 5142;
inline constexpr int kQuantity = 5180;
inline constexpr int kSend = 5189;
inline constexpr int kDuration = 5344;
inline constexpr int kCustomerButton = 5665;
inline constexpr int kSecurButton = 40003;
}  // namespace repo_dlg

// How UpdateControlStates leaves a control.
enum RepoOrderControlState : int {
    kRepoReadOnly = 0,   // shown, read-only, out of the tab order
    kRepoEditable = 1,   // shown, writable, in the tab order
    kRepoEnabled = 2,    // shown, enabled, in the tab order
    kRepoDisabled = 3,   // shown, disabled, out of the tab order
    kRepoUnchanged = 4,
    kRepoHidden = 5,
};

// The instrument of the chosen side as the states and the regimes read it.
struct RepoInstrumentFacts {
    bool found = false;
    bool named = false;    // the name (an instrument or a group) is not empty
    bool auction = false;
    bool noRepo = false;   // "NOREPO" among the properties
    std::uint32_t type = 0;
    int deliveryDays = 0;
};
// The facts of the instrument `name` in the program's instrument table.
RepoInstrumentFacts LookUpRepoInstrument(const QString& name);

// What the control states depend on.
struct RepoStateInput {
    int mode = 0;
    int flag = 0;
    int moneySide = 0;
    int securSide = -1;
    int groupMode = 0;
    QString regime;
    bool anyFromDay = false;
    bool anyRepoDays = false;
    RepoInstrumentFacts instrument;  // of the chosen side (the group name in group mode)
};

int GetControlState(const RepoStateInput& input, int controlId);

struct RepoRegimeOption {
    QString text;
    int code = 0;
    int flag = 0;
    friend bool operator==(const RepoRegimeOption&, const RepoRegimeOption&) = default;
};

// The options of the instrument with their default (empty: none): "" (-1), "RPT", then "HVN" for an
// HVN instrument, nothing for an auction instrument open for repo, "PVD" and "0" up to its delivery
// days for any other, "HVN", "PVD" and "0" to "10" for a name the table does not hold (a group).
// The defaults of section "RepoOrder" (the options page's readers give them).
struct RepoRegimeDefaults {
    QString classic = QStringLiteral("PVD");
    QString nonClassic = QStringLiteral("HVN");
    QString group = QStringLiteral("HVN");
};
RepoRegimeDefaults ReadRepoRegimeDefaults();
std::vector<RepoRegimeOption> RepoRegimeOptions(const RepoInstrumentFacts& instrument, const RepoRegimeDefaults& defaults,
                                                QString* defaultText);
// The code of a regime text: its clearing settle days, else the text as a number (0 when none).
int RepoRegimeCode(const QString& text);
// The index of the option equal in text, code and flag; -1 when none.
int FindRepoRegimeOption(const std::vector<RepoRegimeOption>& options, const RepoRegimeOption& option);

// The members of the first group named exactly `name`, at most 36, joined by ","; "" for none.
QString GroupMembersText(const QString& name, const std::vector<CItemGroup>& groups);
// The first group whose first 36 members are the list's items in order, with as many; "" for none.
QString GroupNameOfList(const QString& list, const std::vector<CItemGroup>& groups);
inline constexpr int kRepoGroupLimit = 36;

// The page's values as its controls hold them.
struct RepoOrderFields {
    std::uint32_t orderId = 0;
    int moneySide = 0;
    int securSide = -1;
    int groupMode = 0;
    QString moneyInstrument;
    QString amount;
    QString securInstrument;
    QString quantity;
    QString regime;
    int regimeCode = 0;
    QString settleCurrency;
    QString repoDays;
    QString fromDay;
    QString rate;
    QString haircut;
    QString customer;
    QString duration = QStringLiteral("GTC");
    QString memo;
    QString groupMembers;
    bool anyFromDay = false;
    bool anyRepoDays = false;

    bool IsRpt() const { return regime == QLatin1String("RPT"); }
    bool SecuritiesChosen() const { return moneySide < 0 && securSide >= 0; }
};

// The body of the press (action 'N', 'U' or 'D') for the user's firm and workstation. False with the
// error's text when a "RPT" day count does not fit its byte (above 254; 255 is "Any").
bool FillRepoOrder(const RepoOrderFields& fields, char action, std::uint32_t firmId, const QString& firmName,
                   const QString& workstation, MsgRepoOrder& order, QString& error);
