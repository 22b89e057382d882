// The "Assets Withdrawal" page offscreen over the sandbox, controls driven by id: its modes through the
// handlers, the lookups of the money, securities and fixed assets with the watchers keeping them current,
// Withdraw All with the reserve, the prefill and the drops it takes, the requests it sends (checked in
// the exchange's record) and the ones it refuses before anything is sent, and the screenshot.
#include "assets/tests/AssetWithDrawTestSupport.h"

#include "tables/DataDriver.h"

#include <QTest>

#include <utility>

namespace asset_withdraw_test {
namespace {

using Cells = std::vector<std::pair<const char*, const char*>>;

// A one-row record of text cells.
CDataDriver TextRecord(const char* table, const char* classTag, const Cells& cells)
{
    // Columns come first, then the single row, then the texts in the same cell order, so the
    // running index matches the column added for that cell. Numbers such as "250" are text cells
    // too.
    CDataDriver records;
    records.SetTableName(QString::fromLatin1(table));
    records.SetClassTag(QString::fromLatin1(classTag));
    for (const auto& [name, text] : cells)
        records.AddColumn(QString::fromLatin1(name), kColTextA, 0, 0);
    records.AddRows(1);
    int column = 0;
    for (const auto& [name, text] : cells)
        records.SetString(0, column++, QString::fromLatin1(text));
    return records;
}

TEST_F(AssetWithDrawTest, ModesFollowTheHandlersAndEnableTheirControls)
{
    CAssetWithDrawDlg& p = MakePage();
    EXPECT_EQ(p.Mode(), 0);
    EXPECT_FALSE(Enabled(IDC_AW_MONEY_AMOUNT));
    EXPECT_FALSE(Enabled(IDC_AW_INSTRUMENT));

    // One continuous session, not separate cases: each step starts from the state the one before
    // it left, so a step moved or inserted changes what the later ones expect. Modes 1 and 2 are a
    // typed and a whole money withdrawal, 4 and 5 the same for an instrument, 6 and 7 for a fixed
    // asset, and 0 is a page without a customer.
    const struct {
        const char* step;
        std::function<void()> act;
        int mode;
        bool moneyAmount, instrument, securAmount, securAll;
    } steps[] = {
        {"customer typed", [&] { TypeCustomer("ALF01"); }, 1, true, false, false, false},
        {"withdraw all money", [&] { Check(IDC_AW_MONEY_ALL, true); }, 2, false, false, false, false},
        {"withdraw all money cleared", [&] { Check(IDC_AW_MONEY_ALL, false); }, 1, true, false, false, false},
        {"securities chosen: the pair's first instrument", [&] { Kind(IDC_AW_SECURITIES); }, 4, false, true, true, true},
        {"withdraw all securities", [&] { Check(IDC_AW_SECUR_ALL, true); }, 5, false, true, false, true},
        {"instrument chosen keeps withdraw all", [&] { Pick(IDC_AW_INSTRUMENT, "KRNX"); }, 5, false, true, false, true},
        {"withdraw all securities cleared", [&] { Check(IDC_AW_SECUR_ALL, false); }, 4, false, true, true, true},
        {"an 'L' pair typed: 4 becomes 6", [&] { TypeCustomer("ALF09"); }, 6, false, false, true, true},
        {"withdraw all of the fixed asset", [&] { Check(IDC_AW_SECUR_ALL, true); }, 7, false, false, false, true},
        {"the fixed asset's withdraw all cleared", [&] { Check(IDC_AW_SECUR_ALL, false); }, 6, false, false, true, true},
        {"money chosen", [&] { Kind(IDC_AW_MONEY); }, 1, true, false, false, false},
        {"customer emptied", [&] { TypeCustomer(""); }, 0, false, false, false, false},
        {"a customer typed again keeps the kind", [&] { TypeCustomer("ALF01"); }, 1, true, false, false, false},
        {"reset", [&] { Press(IDC_AW_RESET); }, 0, false, false, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(p.Mode(), s.mode);
        // The kind follows from the mode: 1 and 2 belong to money, giving 0, while 4 to 7 belong
        // to securities, giving 1.
        EXPECT_EQ(p.GetFields().kind, s.mode > 2 ? 1 : 0);
        EXPECT_EQ(Enabled(IDC_AW_MONEY_AMOUNT), s.moneyAmount);
        EXPECT_EQ(Enabled(IDC_AW_INSTRUMENT), s.instrument);
        EXPECT_EQ(Enabled(IDC_AW_SECUR_AMOUNT), s.securAmount);
        EXPECT_EQ(Enabled(IDC_AW_SECUR_ALL), s.securAll);
    }
    EXPECT_TRUE(p.GetFields().customer.isEmpty());
    EXPECT_FALSE(Enabled(IDC_AW_DEPO));
}

TEST_F(AssetWithDrawTest, APairSettledAsAFixedAssetShowsItsCurrencyAndLocksTheInstrument)
{
    CAssetWithDrawDlg& p = MakePage();
    TypeCustomer("ALF01");
    Kind(IDC_AW_SECURITIES);
    // Puts the page in mode 5 before the pair changes, so that typing the new pair has a whole
    // withdrawal to carry over. The table test above covers the change from 4 to 6.
    Check(IDC_AW_SECUR_ALL, true);
    ASSERT_EQ(p.Mode(), 5);
    TypeCustomer("ALF09");
    EXPECT_EQ(p.Mode(), 7) << "5 becomes 7";
    EXPECT_TRUE(p.GetFields().fixedInstrument);
    // A display name only: the request checked at the end carries the plain currency "USD".
    EXPECT_EQ(p.GetFields().instrument, QStringLiteral("USD-CL"));
    EXPECT_EQ(Text(IDC_AW_INSTRUMENT), QStringLiteral("USD-CL"));
    EXPECT_FALSE(Enabled(IDC_AW_INSTRUMENT));
    EXPECT_FALSE(Enabled(IDC_AW_ISSUE));
    EXPECT_FALSE(Enabled(IDC_AW_FAVORITE_INSTR));
    EXPECT_TRUE(Enabled(IDC_AW_DELIVER));
    // Looked up as money under the currency, in the pair's depository account.
    EXPECT_EQ(p.GetFields().securFree, QStringLiteral("500"));
    EXPECT_EQ(p.GetFields().securAccount, QStringLiteral("D-0009"));
    // Equal to the free amount, because the whole withdrawal survived the change of pair and the
    // amount was filled again for the new one.
    EXPECT_EQ(p.GetFields().securAmount, QStringLiteral("500"));

    Press(IDC_AW_WITHDRAW);
    EXPECT_EQ(p.GetFields().status, QStringLiteral("Withdrawal accepted"));
    ASSERT_EQ(Sent().size(), 1u);
    // The complete request is compared, not single fields. A fixed asset goes out with type 'L',
    // the currency in place of an instrument and an empty issue.
    EXPECT_EQ(Hex(Sent()[0]), Hex(Composed('o', "ALF09", "C", "USD", "", 'L', "500")));
}

TEST_F(AssetWithDrawTest, AMoneyWithdrawalGoesOutAsShownAndTheWatcherShowsWhatIsLeft)
{
    CAssetWithDrawDlg& p = MakePage();
    TypeCustomer("ALF01");
    // None of these were entered. Typing the pair alone brings its depository, currency, account
    // and free amount, and they are there as soon as the typing helper returns.
    EXPECT_EQ(p.GetFields().depository, QStringLiteral("A"));
    EXPECT_EQ(p.GetFields().currency, QStringLiteral("USD"));
    EXPECT_EQ(p.GetFields().moneyAccount, QStringLiteral("B-0001"));
    EXPECT_EQ(p.GetFields().moneyFree, QStringLiteral("250.00"));
    Type(IDC_AW_MONEY_AMOUNT, "100.25");
    Press(IDC_AW_WITHDRAW);
    EXPECT_EQ(p.GetFields().status, QStringLiteral("Withdrawal accepted"));
    EXPECT_EQ(Text(IDC_AW_STATUS), QStringLiteral("Withdrawal accepted"));
    ASSERT_EQ(Sent().size(), 1u);
    // A money request has type 'M' and an empty issue, unlike an instrument's, which carries
    // blanks there.
    EXPECT_EQ(Hex(Sent()[0]), Hex(Composed('o', "ALF01", "A", "USD", "", 'M', "100.25")));
    // The exchange lowered the free amount: the watcher brings it, the typed amount stays.
    EXPECT_TRUE(WaitUntil([&] { return p.GetFields().moneyFree == QStringLiteral("149.75"); }))
        << p.GetFields().moneyFree.toStdString();
    EXPECT_EQ(p.GetFields().moneyAmount, QStringLiteral("100.25"));
}

TEST_F(AssetWithDrawTest, ADeliveryOfAnInstrumentThatMayBeDeliveredGoesOutAsF)
{
    CAssetWithDrawDlg& p = MakePage();
    TypeCustomer("ALF01");
    Kind(IDC_AW_SECURITIES);
    // Choosing securities takes the pair's first instrument, which for ALF01 is BOND26, so KRNX
    // has to be picked.
    Pick(IDC_AW_INSTRUMENT, "KRNX");
    EXPECT_EQ(p.Mode(), 4);
    EXPECT_TRUE(Enabled(IDC_AW_DELIVER)) << "its properties hold FD";
    EXPECT_EQ(p.GetFields().securFree, QStringLiteral("700"));
    EXPECT_EQ(p.GetFields().securAccount, QStringLiteral("D-0001"));
    Check(IDC_AW_DELIVER, true);
    Type(IDC_AW_SECUR_AMOUNT, "40");
    Press(IDC_AW_WITHDRAW);
    EXPECT_EQ(p.GetFields().status, QStringLiteral("Withdrawal accepted"));
    ASSERT_EQ(Sent().size(), 1u);
    // No issue chosen: twelve blanks.
    EXPECT_EQ(Hex(Sent()[0]), Hex(Composed('f', "ALF01", "A", "KRNX", kNoIssueCode, 'I', "40")));
    // 700 - 40 = 660, brought by the watcher as in the money test.
    EXPECT_TRUE(WaitUntil([&] { return p.GetFields().securFree == QStringLiteral("660"); }));
    // An instrument that may not be delivered clears the box and disables it.
    Pick(IDC_AW_INSTRUMENT, "KRNX");
    EXPECT_TRUE(Enabled(IDC_AW_DELIVER));
}

TEST_F(AssetWithDrawTest, WhatTheExchangeCannotTakeIsRefusedBeforeAnythingIsSent)
{
    CAssetWithDrawDlg& p = MakePage();
    // Each case starts from a reset page and an emptied record of the exchange, so unlike the mode
    // steps these can be reordered or added to freely. The expected texts quote the amount exactly
    // as typed, even when it is empty.
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* amount;
        QString status;
    } cases[] = {
        {"an empty amount", [&] { TypeCustomer("ALF01"); }, "", QStringLiteral("Error: Withdrawal amount \"\" is not a number above zero")},
        {"a zero amount", [&] { TypeCustomer("ALF01"); }, "0", QStringLiteral("Error: Withdrawal amount \"0\" is not a number above zero")},
        {"a currency the exchange does not list", [&] { TypeCustomer("ALF07"); }, "10", QStringLiteral("Error: Currency not found")},
        {"an instrument the exchange does not list",
         [&] { p.FillFromData(TextRecord("Asset", "AssetList", {{"SettlePair", "ALF07"}, {"DepoAcc", "A"},
                                                                 {"active_type", "I"}, {"name", "ZZZZ"}, {"free", "5"}})); },
         "10", QStringLiteral("Error: Issue not found")},
        {"the firm of the login unknown", [&] { TypeCustomer("ALF01"); g_pParticipantsDataObject = nullptr; }, "10",
         QStringLiteral("Error: Firm not found")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exchange().ClearReceived();
        Press(IDC_AW_RESET);
        c.arrange();
        // Modes up to 2 are money and the higher ones securities, so the amount goes into the
        // field the arranged case uses. The dropped ZZZZ asset is the one meant for the securities
        // side.
        const int amountId = p.Mode() <= 2 ? IDC_AW_MONEY_AMOUNT : IDC_AW_SECUR_AMOUNT;
        Type(amountId, c.amount);
        // A refusal must be heard once and shown in the status line, and the check below makes
        // sure that no request went out with it.
        const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { Press(IDC_AW_WITHDRAW); });
        EXPECT_EQ(beeps, 1u);
        EXPECT_EQ(p.GetFields().status, c.status);
        EXPECT_TRUE(Sent().empty());
        // The last case takes the firm list away through the global pointer; this gives it back
        // from the fixture, which owns the list. For the other cases it changes nothing.
        g_pParticipantsDataObject = firms.get();
    }
}

TEST_F(AssetWithDrawTest, ARefusedWithdrawalIsRepeatedInTheWarningBoxWhenAskedFor)
{
    CAssetWithDrawDlg& p = MakePage();
    TypeCustomer("ALF01");
    Type(IDC_AW_MONEY_AMOUNT, "10");
    // The second round types nothing: it sends the amount that the first refusal left on the form,
    // which is why the last check in the loop matters to the next round as well.
    for (const bool popUp : {false, true}) {
        SCOPED_TRACE(popUp);
        // Written after the page was made, so the page has to look the setting up later than its
        // creation for the second round to show a box.
        WriteSetting("DialogWarning", "ShowPopUpWarning", popUp ? "1" : "0");
        // Scripted again in each round, before the button is pressed, so that both withdrawals are
        // refused.
        ScriptRefusal("Not enough free assets");
        // Made anew for each round, so the count covers this press alone.
        BoxRecorder boxes;
        Press(IDC_AW_WITHDRAW);
        EXPECT_EQ(p.GetFields().status, QStringLiteral("Not enough free assets"));
        EXPECT_EQ(Text(IDC_AW_STATUS), QStringLiteral("Not enough free assets"));
        ASSERT_EQ(boxes.boxes.size(), popUp ? 1u : 0u);
        if (popUp) {
            EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Not enough free assets"));
        }
        EXPECT_EQ(p.GetFields().moneyAmount, QStringLiteral("10")) << "the form keeps its contents";
    }
}

TEST_F(AssetWithDrawTest, WithdrawAllHoldsTheReserveBackOnlyFromMoreThanIt)
{
    CAssetWithDrawDlg& p = MakePage();
    TypeCustomer("ALF01");
    Check(IDC_AW_MONEY_ALL, true);
    EXPECT_EQ(p.GetFields().moneyAmount, QStringLiteral("250.00")) << "no reserve row: everything";
    InsertRegistry("bl_option", "reserve_asset", "100");
    // The reserve reaches the page through its own watched list, so the amounts are checked only
    // once that list reports 100.
    ASSERT_TRUE(WaitUntil([&] { return p.ReserveList().Reserve() == 100; }));
    // Above the reserve of 100 the difference is taken, 250 - 100 = 150. Below it, 80 is taken
    // whole, and so is exactly 100: the comparison is strict, and an equal amount does not come
    // out as zero.
    const struct {
        const char* available;
        const char* taken;
    } cases[] = {{"250.00", "150.00"}, {"80.00", "80.00"}, {"100.00", "100.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(p.WithdrawAllAmount(QString::fromLatin1(c.available)), QString::fromLatin1(c.taken)) << c.available;
    // Ticking the box is what computes the amount, so it is cleared and ticked again to go through
    // the page with the reserve known; the cases above called the calculation directly.
    Check(IDC_AW_MONEY_ALL, false);
    Check(IDC_AW_MONEY_ALL, true);
    EXPECT_EQ(p.GetFields().moneyAmount, QStringLiteral("150.00"));
}

TEST_F(AssetWithDrawTest, RecordsFillThePageByTheirTable)
{
    CAssetWithDrawDlg& p = MakePage();
    // Table and class tag together decide how a record is read. An asset or an own quote brings
    // its pair and its kind, a bare pair leaves the page on money, and the trade with an empty
    // instrument and no pair ends in mode 3: securities chosen, but no customer.
    const struct {
        const char* what;
        CDataDriver records;
        int mode;
        const char* customer;
        const char* instrument;
        const char* moneyFree;
    } cases[] = {
        {"a money asset", TextRecord("Asset", "MoneyList", {{"SettlePair", "ALF01"}, {"DepoAcc", "A"}, {"active_type", "M"},
                                                            {"Credit", "0"}, {"name", "USD"}, {"acct_num", "B-0001"},
                                                            {"free", "250"}}),
         1, "ALF01", "BOND26", "250.00"},
        {"an instrument asset", TextRecord("Asset", "AssetList", {{"SettlePair", "ALF01"}, {"DepoAcc", "A"},
                                                                  {"active_type", "I"}, {"name", "KRNX"}, {"free", "700"}}),
         4, "ALF01", "KRNX", "250.00"},
        {"a pair (its first instrument taken)", TextRecord("SettlPair", "", {{"settl_pair", "ALF01"}, {"depo_accounts", "A"}}), 1, "ALF01", "BOND26", "250.00"},
        {"a trade without instrument", TextRecord("Trade", "class_CTradeItem", {{"issue_name", ""}}), 3, "", "", ""},
        {"the firm's own quote", TextRecord("Quote", "class_COwnQuoteItem", {{"settl_pair", "ALF01"}, {"issue_name", "KRNX"}}),
         4, "ALF01", "KRNX", "250.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset a field the record does not set could keep the previous case's value
        // and pass by accident.
        Press(IDC_AW_RESET);
        // The table is const while the drop handler takes a plain pointer, hence the cast. A
        // return of 1 means the record was taken.
        EXPECT_EQ(p.OnDataDropped(const_cast<CDataDriver*>(&c.records), 0, 0), 1);
        EXPECT_EQ(p.Mode(), c.mode);
        EXPECT_EQ(p.GetFields().customer, QString::fromLatin1(c.customer));
        EXPECT_EQ(p.GetFields().instrument, QString::fromLatin1(c.instrument));
        // The amount comes from the page's own lookup and not from the record: the money record
        // says "250" and the page shows "250.00", and the instrument records name no money at all.
        EXPECT_EQ(p.GetFields().moneyFree, QString::fromLatin1(c.moneyFree));
    }
    // A pair whose depository is "NON": no amounts, the currency as it was.
    Press(IDC_AW_RESET);
    // Gives the page a currency and amounts first, so the checks can tell a kept currency and
    // cleared amounts from fields that were empty all along.
    TypeCustomer("ALF01");
    CDataDriver none = TextRecord("SettlPair", "", {{"settl_pair", "ALF05"}, {"depo_accounts", "NON"}});
    p.OnDataDropped(&none, 0, 0);
    EXPECT_EQ(p.GetFields().customer, QStringLiteral("ALF05"));
    EXPECT_EQ(p.GetFields().currency, QStringLiteral("USD"));
    EXPECT_TRUE(p.GetFields().moneyFree.isEmpty());
    EXPECT_TRUE(p.GetFields().securFree.isEmpty());
}

TEST_F(AssetWithDrawTest, ACreditMoneyAssetFillsTheFixedAssetOfItsPairAndGoesOutAsL)
{
    CAssetWithDrawDlg& p = MakePage();
    // Only the pair and the depository vary. The combination of type "M" with Credit "1" is what
    // marks the record as credit money; the money asset in the previous test has Credit "0".
    const auto credit = [](const char* pair, const char* depo) {
        return TextRecord("Asset", "AssetList", {{"SettlePair", pair}, {"DepoAcc", depo}, {"active_type", "M"},
                                                 {"Credit", "1"}, {"name", "USD"}, {"acct_num", "D-0009"},
                                                 {"free", "500"}});
    };
    CDataDriver fixed = credit("ALF09", "C");
    ASSERT_EQ(p.OnDataDropped(&fixed, 0, 0), 1);
    // A money record, yet it ends on the securities side, because ALF09 holds the fixed asset:
    // mode 6, kind 1, with the money controls disabled.
    EXPECT_EQ(p.Mode(), 6);
    EXPECT_EQ(p.GetFields().kind, 1);
    EXPECT_EQ(p.GetFields().customer, QStringLiteral("ALF09"));
    EXPECT_EQ(p.GetFields().depository, QStringLiteral("C"));
    EXPECT_TRUE(p.GetFields().fixedInstrument);
    EXPECT_EQ(Text(IDC_AW_INSTRUMENT), QStringLiteral("USD-CL"));
    EXPECT_EQ(p.GetFields().securFree, QStringLiteral("500"));
    EXPECT_EQ(p.GetFields().securAccount, QStringLiteral("D-0009"));
    EXPECT_FALSE(Enabled(IDC_AW_MONEY_ALL));
    EXPECT_FALSE(Enabled(IDC_AW_MONEY_AMOUNT));
    EXPECT_FALSE(Enabled(IDC_AW_INSTRUMENT));
    EXPECT_TRUE(Enabled(IDC_AW_SECUR_AMOUNT));
    Type(IDC_AW_SECUR_AMOUNT, "120");
    Press(IDC_AW_WITHDRAW);
    EXPECT_EQ(p.GetFields().status, QStringLiteral("Withdrawal accepted"));
    ASSERT_EQ(Sent().size(), 1u);
    // The same form as the request after typing the pair by hand: currency "USD", no issue, type
    // 'L', with the typed 120 in place of the whole 500.
    EXPECT_EQ(Hex(Sent()[0]), Hex(Composed('o', "ALF09", "C", "USD", "", 'L', "120")));

    // Withdrawing the whole fixed asset stays so.
    Check(IDC_AW_SECUR_ALL, true);
    ASSERT_EQ(p.Mode(), 7);
    p.OnDataDropped(&fixed, 0, 0);
    EXPECT_EQ(p.Mode(), 7);

    // A credit record of a pair that holds no fixed asset: the pair's securities, never the fixed asset
    // chosen before.
    Press(IDC_AW_RESET);
    // Brings the fixed asset of ALF09 onto the page, so there is something that the next drop
    // could wrongly keep.
    TypeCustomer("ALF09");
    CDataDriver plain = credit("ALF01", "A");
    p.OnDataDropped(&plain, 0, 0);
    EXPECT_FALSE(p.GetFields().fixedInstrument);
    // The record names USD and account D-0009, but ALF01 has no fixed asset, so the page falls
    // back to that pair's first instrument, as if securities had been chosen by hand.
    EXPECT_EQ(p.Mode(), 4);
    EXPECT_EQ(p.GetFields().instrument, QStringLiteral("BOND26"));
    EXPECT_TRUE(Enabled(IDC_AW_INSTRUMENT));
    // The first withdrawal is still in the exchange's record; without this the count below would
    // be 2.
    Exchange().ClearReceived();
    Type(IDC_AW_SECUR_AMOUNT, "5");
    Press(IDC_AW_WITHDRAW);
    ASSERT_EQ(Sent().size(), 1u);
    // An ordinary instrument request, type 'I' with the blank issue, which shows that no part of
    // the fixed asset reached the message.
    EXPECT_EQ(Hex(Sent()[0]), Hex(Composed('o', "ALF01", "A", "BOND26", kNoIssueCode, 'I', "5")));
}

TEST_F(AssetWithDrawTest, TheFirmsMarketQuoteFillsAWithdrawalOfTheWholeInstrument)
{
    CAssetWithDrawDlg& p = MakePage();
    // The firm name has to be that of the login's firm: a market quote of another firm is not
    // accepted, as the drop rules in the next test show.
    CDataDriver quote = TextRecord("Quote", "class_CQuoteItem",
                                   {{"settl_pair", "ALF01"}, {"issue_name", "KRNX"}, {"firm_name", "ALFA"}});
    ASSERT_TRUE(p.AcceptsRecords(quote));
    ASSERT_EQ(p.OnDataDropped(&quote, 0, 0), 1);
    // A market quote asks for the whole instrument, while the firm's own quote,
    // class_COwnQuoteItem, leads to mode 4 with the amount left to type.
    EXPECT_EQ(p.Mode(), 5);
    EXPECT_EQ(p.GetFields().customer, QStringLiteral("ALF01"));
    EXPECT_EQ(p.GetFields().instrument, QStringLiteral("KRNX"));
    EXPECT_EQ(p.GetFields().securFree, QStringLiteral("700"));
    // Mode 5 is the whole instrument: its box ticked and the amount shown, as the box itself does.
    EXPECT_EQ(p.GetFields().withdrawAllSecur, 1);
    EXPECT_EQ(Item(IDC_AW_SECUR_ALL)->SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(p.GetFields().securAmount, QStringLiteral("700"));
    EXPECT_EQ(Text(IDC_AW_SECUR_AMOUNT), QStringLiteral("700"));
    EXPECT_FALSE(Enabled(IDC_AW_SECUR_AMOUNT));
    Press(IDC_AW_WITHDRAW);
    EXPECT_EQ(p.GetFields().status, QStringLiteral("Withdrawal accepted"));
    ASSERT_EQ(Sent().size(), 1u);
    // The amount was never typed: 700 is the free amount that the drop filled in, sent as an
    // ordinary 'o' withdrawal.
    EXPECT_EQ(Hex(Sent()[0]), Hex(Composed('o', "ALF01", "A", "KRNX", kNoIssueCode, 'I', "700")));
    // Clearing the box goes back to a typed amount.
    Check(IDC_AW_SECUR_ALL, false);
    EXPECT_EQ(p.Mode(), 4);
    // The filled-in 700 goes away with the tick, so it cannot be sent by mistake as a typed
    // amount.
    EXPECT_TRUE(p.GetFields().securAmount.isEmpty());
}

TEST_F(AssetWithDrawTest, DropsOfQuotesAndTradesNeedAnHvnInstrumentAndTheFirmsOwnQuote)
{
    CAssetWithDrawDlg& p = MakePage();
    // The firm name counts only for class_CQuoteItem; an own quote passes even with another firm's
    // name in it. Trades and reports are judged by their instrument, where an unknown one is
    // refused like one outside the regime, and assets pass without either check.
    const struct {
        const char* what;
        CDataDriver records;
        bool accepted;
    } cases[] = {
        {"a market quote of another firm", TextRecord("Quote", "class_CQuoteItem", {{"issue_name", "KRNX"}, {"firm_name", "BETA"}}), false},
        {"a market quote of the firm", TextRecord("Quote", "class_CQuoteItem", {{"issue_name", "KRNX"}, {"firm_name", "ALFA"}}), true},
        {"the firm's own quote", TextRecord("Quote", "class_COwnQuoteItem", {{"issue_name", "KRNX"}, {"firm_name", "BETA"}}), true},
        {"a trade of an instrument outside the HVN regime", TextRecord("Trade", "class_CTradeItem", {{"issue_name", "ACME"}}), false},
        {"a trade of an unknown instrument", TextRecord("Trade", "class_CTradeItem", {{"issue_name", "ZZZZ"}}), false},
        {"a report of an HVN instrument", TextRecord("Trade", "class_CReportItem", {{"issue_name", "KRNX"}}), true},
        {"an asset", TextRecord("Asset", "", {{"name", "USD"}}), true},
    };
    // Only the question is asked and nothing is dropped, so the cases leave no state behind and
    // need no reset.
    for (const auto& c : cases)
        EXPECT_EQ(p.AcceptsRecords(c.records), c.accepted) << c.what;
    CDataDriver two = TextRecord("Asset", "", {{"name", "USD"}});
    // The same asset record passes in the table above with one row, so the second, empty row alone
    // causes the refusal.
    two.AddRows(1);
    EXPECT_FALSE(p.AcceptsRecords(two)) << "single rows only";
}

TEST_F(AssetWithDrawTest, TypingACustomerKeepsTheCaretAndTheSelection)
{
    CAssetWithDrawDlg& p = MakePage();
    QLineEdit* edit = CustomerEdit();
    // An ASSERT, because the pointer is used straight away.
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Typed at the end: the completion writes the rest of the pair selected, and the page takes the pair.
    QTest::keyClicks(edit, QStringLiteral("ALF0"));
    TakeTyping();
    EXPECT_EQ(edit->text(), QStringLiteral("ALF01"));
    // Four letters were typed, so the selection starts at position 4 and holds just the completed
    // "1"; a further key would replace it.
    EXPECT_EQ(edit->selectionStart(), 4);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1"));
    EXPECT_EQ(p.GetFields().customer, QStringLiteral("ALF01"));
    EXPECT_EQ(p.GetFields().moneyFree, QStringLiteral("250.00"));
    // Typed in the middle: the caret stays after the letter.
    edit->setText(QStringLiteral("AF01"));
    // setText leaves the caret at the end, so it is moved between "A" and "F". The "L" then gives
    // "ALF01" with the caret at 2, and a page that rewrote the text on taking it would throw the
    // caret to the end.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, QStringLiteral("L"));
    TakeTyping();
    EXPECT_EQ(edit->text(), QStringLiteral("ALF01"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    // The pair is already complete, so there is nothing to add and nothing to select.
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(AssetWithDrawTest, FavouritesFillTheCustomerAndTheInstrument)
{
    CAssetWithDrawDlg& p = MakePage();
    // The number after the slash is the digit to press: Ctrl+2 finds this customer and Alt+1 the
    // instrument below.
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/2"), QStringLiteral("ALF01"));
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/1"), QStringLiteral("KRNX"));
    // Ctrl with a digit for a customer, Alt with one for an instrument, on the focused control.
    QTest::keyClick(Item(IDC_AW_MONEY)->GetWidget(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(p.GetFields().customer, QStringLiteral("ALF01"));
    EXPECT_EQ(p.Mode(), 1);
    // The instrument can only be chosen on the securities side, so the kind changes before the Alt
    // key is tried.
    Kind(IDC_AW_SECURITIES);
    QTest::keyClick(Item(IDC_AW_SECURITIES)->GetWidget(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(p.GetFields().instrument, QStringLiteral("KRNX"));
    EXPECT_EQ(p.GetFields().securFree, QStringLiteral("700"));
    // The favourites dialog's choice, through the button.
    shell.favoritesAccepted = true;
    shell.favoritesSelection = QStringLiteral("ALF09");
    Press(IDC_AW_FAVORITE_CUST);
    // One run, started with 0, the value the customer button passes.
    EXPECT_EQ(shell.favoritesRuns, std::vector<int>{0});
    EXPECT_EQ(p.GetFields().customer, QStringLiteral("ALF09"));
    // A favourite goes the same way as a typed pair: ALF09 brings its fixed asset and locks the
    // instrument.
    EXPECT_TRUE(p.GetFields().fixedInstrument);
}

TEST_F(AssetWithDrawTest, TheScreenshotShowsAMoneyRequestFilled)
{
    CAssetWithDrawDlg& p = MakePage();
    TypeCustomer("ALF01");
    Type(IDC_AW_MONEY_AMOUNT, "100.25");
    // Lets pending layout and paint events run, so the picture shows the amount just typed.
    // Withdraw is not pressed, so the status stays as it is on a form still being filled.
    QApplication::processEvents();
    SaveScreenshot(p.GetWidget(), QStringLiteral("asset-withdrawal-page.png"));
}

}  // namespace
}  // namespace asset_withdraw_test
