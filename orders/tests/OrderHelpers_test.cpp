// The rules every order dialog shares: hidden orders and the Named box, the reserve quantity, the
// default pay condition and "Reg" text, the amount of an order, and the price steps.
#include "orders/NamedBox.h"
#include "orders/OrderHelpers.h"
#include "orders/tests/OrderTablesFixture.h"

#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace {

using namespace order_test;

// The control's creation, the data exchange and each lookup below use this one id, so they all
// reach the same box.
constexpr int kNamedBoxId = 1045;

class OrderRulesTest : public OrderTablesTest {};

TEST_F(OrderRulesTest, TheFirstHiddenOrderPropertyInTheOrderOfTheFourDecidesTheKind)
{
    // The third field is a comma-separated property list. BOTH names N_VIS_NO before N_VISQ and
    // still counts as N_VISQ, so the order in the text has no say. NEAR holds N_VIS only inside
    // longer words, and such a part is no match.
    FillIssues({
        {"PLAIN"},
        {"NVIS", 0, "N_VIS"},
        {"NVISQ", 0, "AUC_A,N_VISQ"},
        {"NVISNO", 0, "N_VIS_NO"},
        {"NVISQNO", 0, "N_VISQ_NO"},
        {"BOTH", 0, "N_VIS_NO,N_VISQ"},
        {"NEAR", 0, "N_VISX,XN_VIS"},
    });
    // NOSUCH is never filled in, and an unknown instrument gives 0 just as one without a hidden
    // order property does.
    const struct {
        const char* issue;
        int kind;
    } cases[] = {
        {"PLAIN", 0}, {"NVIS", 1},  {"NVISQ", 2}, {"NVISNO", 3},
        {"NVISQNO", 4}, {"BOTH", 2}, {"NEAR", 0},  {"NOSUCH", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HiddenOrderKind(QString::fromLatin1(c.issue)), c.kind) << c.issue;
}

// A real dialog with a single check box, so the exchange runs through UpdateData as it does in an
// order dialog. The tests set issue and visible directly before each transfer.
class NamedBoxDialog : public Dialog {
public:
    NamedBoxDialog()
    {
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(CreateIndirect(
            OneControlDialog(kNamedBoxId, QStringLiteral("BUTTON"), QStringLiteral("Named"), BS_AUTOCHECKBOX)));
    }
    QString issue;
    std::int32_t visible = 0;

protected:
    // UpdateData(FALSE) carries visible into the box; UpdateData(TRUE) carries the box back into
    // visible, with issue deciding what an unchecked box may do.
    void DoDataExchange(DataExchange* dx) override { ExchangeNamedBox(dx, kNamedBoxId, issue, visible); }
};

TEST_F(OrderRulesTest, TheKindEnablesTheNamedBoxAndGivesTheDefaultVisibleValue)
{
    // Holds the namedByDefault setting that the rule reads for kinds 3 and 4; it has to live as
    // long as the calls below.
    FakeShellServices shell;
    NamedBoxDialog dialog;
    Window* box = dialog.GetDlgItem(kNamedBoxId);
    ASSERT_NE(box, nullptr);
    // Kinds 1 and 2 give 0 even with namedByDefault at 1, and their box is disabled. Kinds 3 and 4
    // enable the box and pass the setting on: 0 gives 0, 1 gives 1.
    const struct {
        int kind;
        int namedByDefault;
        int visible;
        bool enabled;
    } cases[] = {
        {0, 1, 1, false}, {1, 1, 0, false}, {2, 1, 0, false}, {3, 0, 0, true},
        {3, 1, 1, true},  {4, 0, 0, true},  {4, 1, 1, true},
    };
    for (const auto& c : cases) {
        shell.namedByDefault = c.namedByDefault;
        // The box starts in the opposite state, so a call that left it alone would fail the check.
        box->EnableWindow(!c.enabled);
        EXPECT_EQ(ApplyHiddenOrderKind(box, c.kind), c.visible) << c.kind << " " << c.namedByDefault;
        EXPECT_EQ(box->IsWindowEnabled() != FALSE, c.enabled) << c.kind;
    }
    // Kind 7 is outside 0 to 4: the answer is 1 and the box keeps its state, which only shows when
    // both states are tried.
    for (const BOOL before : {TRUE, FALSE}) {
        box->EnableWindow(before);
        EXPECT_EQ(ApplyHiddenOrderKind(box, 7), 1) << "another kind";
        EXPECT_EQ(box->IsWindowEnabled(), before) << "another kind leaves the box";
    }
    // With a box, kind 2 gives 0; without one the answer is 1 whatever the kind would say.
    EXPECT_EQ(ApplyHiddenOrderKind(nullptr, 2), 1) << "no box";
}

TEST_F(OrderRulesTest, TheNamedBoxShowsVisibleAndAnUncheckedBoxHidesOnlyWhereTheInstrumentAllowsIt)
{
    FillIssues({{"PLAIN"}, {"NVISNO", 0, "N_VIS_NO"}});
    NamedBoxDialog dialog;
    // Only a value of exactly 1 checks the box, so 2 shows as unchecked.
    for (const std::int32_t visible : {0, 1, 2}) {
        dialog.visible = visible;
        ASSERT_TRUE(dialog.UpdateData(FALSE));
        EXPECT_EQ(dialog.IsDlgButtonChecked(kNamedBoxId), visible == 1 ? 1u : 0u) << visible;
    }
    // A checked box writes 1 for either instrument. An unchecked one writes 0 for NVISNO alone;
    // elsewhere the old value stays, so 1 remains 1 and 2 remains 2.
    const struct {
        const char* issue;
        bool checked;
        std::int32_t before;
        std::int32_t after;
    } cases[] = {
        {"PLAIN", true, 0, 1},   {"PLAIN", false, 0, 0},  {"PLAIN", false, 1, 1}, {"PLAIN", false, 2, 2},
        {"NVISNO", true, 0, 1},  {"NVISNO", false, 1, 0}, {"NOSUCH", false, 1, 1},
    };
    for (const auto& c : cases) {
        dialog.issue = QString::fromLatin1(c.issue);
        dialog.visible = c.before;
        dialog.CheckDlgButton(kNamedBoxId, c.checked ? BST_CHECKED : BST_UNCHECKED);
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.visible, c.after) << c.issue << " checked " << c.checked << " from " << c.before;
    }
}

TEST_F(OrderRulesTest, AReserveQuantityIsAllowedOnlyWhereTheListingRuleIsExactlyOn)
{
    // The value is compared with its case, so "On" for B does not count. D has a different rule
    // switched on, and Z has no rule at all.
    FillListingRules({{"A", "reserve_quantity", "on"}, {"B", "reserve_quantity", "On"},
                      {"C", "reserve_quantity", "off"}, {"D", "t_evening_session", "on"}});
    for (const auto& [lstg, allowed] : std::vector<std::pair<const char*, bool>>{
             {"A", true}, {"B", false}, {"C", false}, {"D", false}, {"Z", false}}) {
        const CIssuesWideItem issue = MakeIssue({"ANY", 0, "", lstg}, 1);
        EXPECT_EQ(ReserveQuantityAllowed(issue), allowed) << lstg;
    }
    // Listing A was allowed a moment ago, so the refusal comes from the absent table alone.
    g_pFullListingDataObjectDS = nullptr;
    EXPECT_FALSE(ReserveQuantityAllowed(MakeIssue({"ANY", 0, "", "A"}, 1))) << "no listing rules";
}

TEST_F(OrderRulesTest, ThePayConditionAndRegTextFollowTheOrderOptions)
{
    // A known option yields the letter in its brackets. Lower case, "None" and an empty text yield
    // a blank, not a zero character.
    const struct {
        const char* currency;
        char letter;
    } currencies[] = {{"USD (S)", 'S'}, {"RUR (B)", 'B'}, {"ANY (J)", 'J'}, {"AMD (A)", 'A'},
                      {"None", ' '},    {"usd (s)", ' '}, {"", ' '}};
    for (const auto& c : currencies) {
        SetOrderOptions(QString::fromLatin1(c.currency), {});
        EXPECT_EQ(DefaultPayCondition(), c.letter) << c.currency;
    }
    // "Free" gives the instrument's delivery days, at most 10: 3 gives "3" and 25 gives "10". Type
    // 0x200000 gives "L" before the option is looked at, even when that is empty.
    const struct {
        const char* option;
        std::uint32_t type;
        std::int32_t deliveryDays;
        const char* text;
    } regDays[] = {
        {"DCC (D)", 0, 3, "D"},   {"PVD (P)", 0, 3, "P"}, {"LOA (L)", 0, 3, "L"},  {"Free", 0, 3, "3"},
        {"Free", 0, 10, "10"},    {"Free", 0, 25, "10"},  {"None", 0, 3, ""},      {"free", 0, 3, ""},
        {"", 0, 3, ""},           {"DCC (D)", 0x200000, 3, "L"}, {"", 0x200000, 3, "L"},
    };
    for (const auto& c : regDays) {
        SetOrderOptions({}, QString::fromLatin1(c.option));
        const CIssuesWideItem issue = MakeIssue({"BOND26", c.type, "", "A", 1, "1000", c.deliveryDays}, 1);
        EXPECT_EQ(DefaultRegDays(issue), QString::fromLatin1(c.text)) << c.option << " " << c.deliveryDays;
    }
    // Without the maps both functions fall back to the results of an unknown option: a blank and
    // an empty text.
    g_pDefaultCurrencyMap = nullptr;
    g_pDefaultRegDaysMap = nullptr;
    EXPECT_EQ(DefaultPayCondition(), ' ') << "no option maps";
    EXPECT_EQ(DefaultRegDays(MakeIssue({"BOND26"}, 1)), QString());
}

TEST_F(OrderRulesTest, TheAmountIsTheQuantitiesTimesThePriceInPercentOfTheNominalForBonds)
{
    // The fifth field selects the price's meaning: with 1 or 4 it is a percentage of the nominal
    // in the sixth, with 0 it is money. The 4 itself does not multiply the amount.
    FillIssues({
        {"BOND26", 0, "", "B", 1, "1000"},
        {"BOND4", 0, "", "B", 4, "500"},
        {"LOA1", 0x200000, "", "A", 1, "1000"},
        {"ACME", 0, "", "A", 0, "1"},
    });
    // BOND26: (10 + 5) x 98.5 / 100 x 1000 = 14775.00. LOA1 has type 0x200000 and shows the bare
    // sum of the quantities, 15.00. ACME at 0.00001 x 4 rounds to 0.00, and a zero amount shows as
    // an empty text.
    const struct {
        const char* issue;
        const char* price;
        const char* quantity;
        const char* reserve;
        const char* text;
    } cases[] = {
        {"BOND26", "98.5", "10", "5", "14775.00"},
        {"BOND4", "101.25", "2", "0", "1012.50"},
        {"LOA1", "98.5", "10", "5", "15.00"},
        {"ACME", "54.35", "3", "1", "217.40"},
        {"ACME", "0.00001", "3", "1", ""},
        {"BOND26", "98.5", "0", "0", ""},
        {"NOSUCH", "98.5", "10", "5", ""},
    };
    for (const auto& c : cases) {
        const auto price = Bcd(kBcdPrice, c.price);
        const auto quantity = Bcd(kBcdQuantity, c.quantity);
        const auto reserve = Bcd(kBcdQuantity, c.reserve);
        EXPECT_EQ(AmountText(price.data(), quantity.data(), reserve.data(), QString::fromLatin1(c.issue)),
                  QString::fromLatin1(c.text))
            << c.issue << " " << c.price << " x " << c.quantity << "+" << c.reserve;
    }
}

TEST(OrderPriceSteps, AStepMovesThePriceByItsLastShownDecimalWithinWhatTheDigitsAllow)
{
    // The step is one unit of the last decimal left by the precision after the integer digits,
    // limited by a cap of 0 or more. For 123.45 with precision 8, 5 decimals remain: cap 2 makes
    // five steps 0.05, no cap makes them 0.00005. The last row writes the smallest int as a
    // difference because its positive counterpart does not fit an int; negating it would overflow.
    const struct {
        const char* what;
        const char* price;
        int precision;
        int cap;
        int steps;
        const char* result;
    } cases[] = {
        {"down below one step stops at 0", "0.003", 8, 2, -1, "0.00000"},
        {"down one step", "1.25", 8, 2, -1, "1.24000"},
        {"down five steps", "123.45", 8, 2, -5, "123.40000"},
        {"no steps keeps it", "123.45", 8, 2, 0, "123.45000"},
        {"up five steps with a cap", "123.45", 8, 2, 5, "123.50000"},
        {"up five steps without a cap", "123.45", 8, -1, 5, "123.45005"},
        {"the precision leaves two decimals", "1234.5", 6, -1, 1, "1234.51000"},
        {"up stops at the largest price", "999999", 6, -1, 1, "999999.00000"},
        {"up stops at the cap's largest price", "999999.99", 8, 2, 10, "999999.99000"},
        {"more integer digits than the precision", "1234567", 6, -1, -1, "1234567.00000"},
        {"more integer digits than the precision up", "1234567", 6, -1, 1, "1234567.00000"},
        {"no precision", "10", 0, -1, 1, "10.00000"},
        {"a cap above the precision", "10", 2, 3, 1, "10.00000"},
        {"a sum beyond the price format", "99999999999.99999", 16, -1, 1, "99999999999.99999"},
        {"the largest step count", "5", 8, 0, -2147483647 - 1, "0.00000"},
    };
    for (const auto& c : cases) {
        auto price = Bcd(kBcdPrice, c.price);
        // The price is changed in place; its text then shows five decimals however many the step
        // used.
        StepPrice(price.data(), c.precision, c.cap, c.steps);
        EXPECT_EQ(BcdText(price.data(), kBcdPrice), c.result) << c.what;
    }
}

TEST(OrderPriceSteps, TheLargestPriceOfTheDigitsOrAFailure)
{
    // A cap reserves its decimals first: 8 with 2 leaves six integer digits. Without one, integer
    // digits fill up to 11 and the rest become decimals, up to five: 14 gives 11 and 3. A
    // precision of 0 or less, a cap above the precision and a cap above five decimals fail.
    const struct {
        int precision;
        int cap;
        const char* result;  // null: fails
    } cases[] = {
        {8, 2, "999999.99000"},  {6, -1, "999999.00000"}, {14, -1, "99999999999.99900"},
        {20, -1, "99999999999.99999"}, {11, -1, "99999999999.00000"}, {2, 2, "0.99000"},
        {16, 3, "99999999999.99900"}, {0, -1, nullptr}, {-3, -5, nullptr}, {2, 3, nullptr}, {8, 6, nullptr},
    };
    for (const auto& c : cases) {
        // The 7 shows that a failed call leaves the price untouched.
        auto price = Bcd(kBcdPrice, "7");
        const bool made = MaxPriceForDigits(c.precision, c.cap, price.data());
        EXPECT_EQ(made, c.result != nullptr) << c.precision << "," << c.cap;
        EXPECT_EQ(BcdText(price.data(), kBcdPrice), c.result ? c.result : "7.00000") << c.precision << "," << c.cap;
    }
}

TEST(OrderPriceSteps, APercentMovesAPriceAboveZeroAndNeverToZeroOrBelow)
{
    // 54.35 x 1.05 = 57.0675. A result of zero or below, as with -100 or -300, leaves the price as
    // it was, and so does a sum that no longer fits the format.
    const struct {
        const char* price;
        int percent;
        const char* result;
    } cases[] = {
        {"100", -5, "95.00000"},   {"100", 5, "105.00000"},  {"0", 5, "0.00000"},     {"0", -5, "0.00000"},
        {"100", 0, "100.00000"},   {"100", -100, "100.00000"}, {"100", -300, "100.00000"},
        {"54.35", 5, "57.06750"},  {"99999999999.99999", 5, "99999999999.99999"},
    };
    for (const auto& c : cases) {
        auto price = Bcd(kBcdPrice, c.price);
        AdjustPriceByPercent(price.data(), c.percent);
        EXPECT_EQ(BcdText(price.data(), kBcdPrice), c.result) << c.price << " " << c.percent << "%";
    }
}

}  // namespace
