/*
 * Table-driven checks of the rules behind the withdrawal form, run without a window. User actions
 * move the model between modes numbered 0 to 7, and the mode alone fixes the kind, money or
 * securities. A static function then turns a mode, plus what is known of the chosen issue, into
 * the state of the controls. The last test covers the separate calculation of the amount taken
 * when everything is withdrawn.
 */
#include "assets/AssetWithDrawModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The first two arguments are negated because the structure records what is empty: Inputs(true,
// false, ...) means a customer is given and no instrument is. The values are filled in by
// position, so they must keep the structure's field order.
AssetWithDrawInputs Inputs(bool customer, bool instrument, bool allMoney, bool allSecurities, bool fixed = false)
{
    return AssetWithDrawInputs{!customer, !instrument, allMoney, allSecurities, fixed};
}

// The cases give the modes their meaning: 0 has no customer, 1 and 2 are money in part and whole,
// 3 is securities with no instrument yet, 4 and 5 are securities in part and whole, and 6 and 7
// are the same for a fixed asset. Ticking a withdraw-all box thus moves one up within a pair, as
// from 4 to 5, and clearing it moves back.
TEST(AssetWithDrawModel, EachActionChoosesTheModeOfTheForm)
{
    // The starting mode counts as much as the inputs. With a customer and no instrument, the
    // securities radio leads from 1 to 3, but editing the customer leads from 3 to 4. Choosing an
    // instrument or issue in mode 1 or 2 changes nothing, even with the whole securities flag set.
    const struct {
        const char* what;
        int from;
        std::function<void(CAssetWithDrawModel&)> act;
        int to;
    } cases[] = {
        {"customer emptied", 4, [](auto& m) { m.OnCustomerEdit(Inputs(false, true, false, false)); }, 0},
        {"customer typed, money", 0, [](auto& m) { m.OnCustomerEdit(Inputs(true, false, false, false)); }, 1},
        {"customer typed, money withdrawn whole", 1, [](auto& m) { m.OnCustomerEdit(Inputs(true, false, true, false)); }, 2},
        {"customer typed, securities", 3, [](auto& m) { m.OnCustomerEdit(Inputs(true, false, false, false)); }, 4},
        {"customer typed, securities withdrawn whole", 4, [](auto& m) { m.OnCustomerEdit(Inputs(true, true, false, true)); }, 5},
        {"kind without a customer", 1, [](auto& m) { m.OnKindChanged(1, Inputs(false, true, false, false)); }, 0},
        {"money radio", 4, [](auto& m) { m.OnKindChanged(0, Inputs(true, true, false, false)); }, 1},
        {"money radio, whole", 4, [](auto& m) { m.OnKindChanged(0, Inputs(true, true, true, false)); }, 2},
        {"securities radio without an instrument", 1, [](auto& m) { m.OnKindChanged(1, Inputs(true, false, false, false)); }, 3},
        {"securities radio", 1, [](auto& m) { m.OnKindChanged(1, Inputs(true, true, false, false)); }, 4},
        {"securities radio, whole", 1, [](auto& m) { m.OnKindChanged(1, Inputs(true, true, false, true)); }, 5},
        {"securities radio, fixed asset", 1, [](auto& m) { m.OnKindChanged(1, Inputs(true, false, false, false, true)); }, 6},
        {"securities radio, fixed asset whole", 1, [](auto& m) { m.OnKindChanged(1, Inputs(true, false, false, true, true)); }, 7},
        {"withdraw all money ticked", 1, [](auto& m) { m.OnWithdrawAllMoney(true); }, 2},
        {"withdraw all money cleared", 2, [](auto& m) { m.OnWithdrawAllMoney(false); }, 1},
        {"withdraw all securities ticked", 4, [](auto& m) { m.OnWithdrawAllSecurities(true, false); }, 5},
        {"withdraw all securities cleared", 5, [](auto& m) { m.OnWithdrawAllSecurities(false, false); }, 4},
        {"withdraw all of a fixed asset ticked", 6, [](auto& m) { m.OnWithdrawAllSecurities(true, true); }, 7},
        {"withdraw all of a fixed asset cleared", 7, [](auto& m) { m.OnWithdrawAllSecurities(false, true); }, 6},
        {"instrument chosen", 3, [](auto& m) { m.OnInstrumentSelected(Inputs(true, true, false, false)); }, 4},
        {"instrument chosen, whole", 3, [](auto& m) { m.OnInstrumentSelected(Inputs(true, true, false, true)); }, 5},
        {"instrument emptied", 4, [](auto& m) { m.OnInstrumentSelected(Inputs(true, false, false, false)); }, 3},
        {"instrument chosen while money", 1, [](auto& m) { m.OnInstrumentSelected(Inputs(true, true, false, false)); }, 1},
        {"issue chosen", 3, [](auto& m) { m.OnIssueSelected(Inputs(true, true, false, false)); }, 4},
        {"issue chosen, whole", 4, [](auto& m) { m.OnIssueSelected(Inputs(true, true, false, true)); }, 5},
        {"issue chosen while money", 2, [](auto& m) { m.OnIssueSelected(Inputs(true, true, false, true)); }, 2},
        {"an 'L' depository turns 4 into 6", 4, [](auto& m) { m.OnFixedPair(); }, 6},
        {"an 'L' depository turns 5 into 7", 5, [](auto& m) { m.OnFixedPair(); }, 7},
        {"an 'L' depository leaves money", 1, [](auto& m) { m.OnFixedPair(); }, 1},
        {"a plain depository turns 6 into 4", 6, [](auto& m) { m.OnPlainPair(); }, 4},
        {"a plain depository turns 7 into 5", 7, [](auto& m) { m.OnPlainPair(); }, 5},
        {"a plain depository leaves the others", 5, [](auto& m) { m.OnPlainPair(); }, 5},
        {"reset", 7, [](auto& m) { m.Reset(); }, 0},
    };
    for (const auto& c : cases) {
        // A fresh model for every case, so the starting mode is the only state carried into the
        // action.
        CAssetWithDrawModel model;
        model.SetMode(c.from);
        c.act(model);
        EXPECT_EQ(model.Mode(), c.to) << c.what;
        // The kind is derived from the mode: 0 to 2 give 0 and 3 to 7 give 1. Emptying the
        // customer in mode 4 therefore also takes the kind back to 0.
        EXPECT_EQ(model.Kind(), c.to > 2 ? 1 : 0) << c.what;
    }
}

TEST(AssetWithDrawModel, EachModeEnablesItsControls)
{
    const AssetWithDrawIssue deliverable{true, true};
    const struct {
        int mode;
        bool allMoney, moneyAmount, instrument, allSecurities, securitiesAmount;
        // Three answers are possible: enabled, disabled, or no value when the mode alone doesn't
        // decide, as in modes 0, 3, 4 and 5.
        std::optional<bool> deliver;
    } cases[] = {
        {0, false, false, false, false, false, std::nullopt},
        {1, true, true, false, false, false, true},
        {2, true, false, false, false, false, true},
        {3, false, false, true, false, false, std::nullopt},
        {4, false, false, true, true, true, std::nullopt},
        {5, false, false, true, true, false, std::nullopt},
        {6, false, false, false, true, true, true},
        {7, false, false, false, true, false, true},
    };
    for (const auto& c : cases) {
        // No issue is passed here, so the table shows what the mode decides by itself.
        const AssetWithDrawControls got = CAssetWithDrawModel::Controls(c.mode, std::nullopt);
        EXPECT_EQ(got.withdrawAllMoney, c.allMoney) << c.mode;
        EXPECT_EQ(got.moneyAmount, c.moneyAmount) << c.mode;
        EXPECT_EQ(got.instrument, c.instrument) << c.mode;
        EXPECT_EQ(got.withdrawAllSecurities, c.allSecurities) << c.mode;
        EXPECT_EQ(got.securitiesAmount, c.securitiesAmount) << c.mode;
        EXPECT_EQ(got.deliver, c.deliver) << c.mode;
        // Modes 6 and 7 switch the issue combo off outright; the lower modes give no value. Mode 6
        // yields false, mode 5 nothing.
        EXPECT_EQ(got.issue, c.mode >= 6 ? std::optional<bool>(false) : std::nullopt) << c.mode;
    }
    // A known instrument decides the issue combo and the delivery box of the securities modes only.
    EXPECT_EQ(CAssetWithDrawModel::Controls(4, deliverable).issue, true);
    EXPECT_EQ(CAssetWithDrawModel::Controls(4, deliverable).deliver, true);
    EXPECT_EQ(CAssetWithDrawModel::Controls(4, AssetWithDrawIssue{false, false}).issue, false);
    EXPECT_EQ(CAssetWithDrawModel::Controls(4, AssetWithDrawIssue{false, false}).deliver, false);
    // In a securities mode an issue that can't be delivered does more than disable the box: the
    // caller is also told to clear it, so that a tick from an earlier instrument doesn't remain.
    EXPECT_TRUE(CAssetWithDrawModel::Controls(4, AssetWithDrawIssue{false, false}).clearDeliver);
    // In mode 1 a known issue turns the issue combo's answer from no value into false, while the
    // delivery box keeps the true it has in the table above and isn't cleared.
    EXPECT_EQ(CAssetWithDrawModel::Controls(1, AssetWithDrawIssue{true, false}).issue, false);
    EXPECT_EQ(CAssetWithDrawModel::Controls(1, AssetWithDrawIssue{true, false}).deliver, true);
    EXPECT_FALSE(CAssetWithDrawModel::Controls(1, AssetWithDrawIssue{true, false}).clearDeliver);
}

}  // namespace

namespace {

// The reserve comes off only when the amount is strictly greater: 100.01 less 100 gives 0.01, but
// exactly 100 stays whole.
TEST(AssetWithDrawModel, WithdrawAllHoldsTheReserveBackOnlyFromAnAmountAboveIt)
{
    const struct {
        const char* available;
        // In whole currency units, not hundredths: 100 taken from 250.00 leaves 150.00.
        long long reserve;
        // Amounts that can be read come back with two decimals, so 100 becomes 100.00 even with
        // nothing subtracted. Empty text counts as zero, and text that isn't a number, such as
        // 12a, is returned unchanged.
        const char* taken;
    } cases[] = {
        {"250.00", 0, "250.00"},   // no reserve row: the whole free amount
        {"250.00", 100, "150.00"},
        {"80.00", 100, "80.00"},   // at or below the reserve: unchanged, the exchange judges it
        {"100", 100, "100.00"},
        {"100.01", 100, "0.01"},
        {"", 100, "0.00"},
        {"12a", 100, "12a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetWithdrawAllAmount(QString::fromLatin1(c.available), c.reserve).toStdString(), c.taken)
            << c.available << " less " << c.reserve;
}

}  // namespace
