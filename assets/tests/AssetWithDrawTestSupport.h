#pragma once
// The withdrawal page and the I/O history over the sandbox, logged in as ALFA with signing off (requests
// reach the check server "ROOT.master" as they are): the firm's own rows the pages need, added to the
// sandbox before the tables load, the tables the pages read, a window to hold them, and what the exchange
// received.
//
// Rows added: a USD money asset of 250.00 on ALF01's bank account; KRNX, a deliverable ("FD") instrument of
// the HVN regime, 700 of it in ALF01's depository account; ALF09, a pair settled as a fixed asset ('L') in USD
// with 500.00 of it; ALF05 whose depository is "NON"; ALF07 in a currency the exchange does not list.
#include "assets/AssetOutRequest.h"
#include "assets/AssetWithDrawDlg.h"
#include "assets/AssetsHistoryDlg.h"
#include "assets/resources/AssetWithDrawSymbols.h"

#include "orders/tests/OrderSandboxTest.h"

#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/SignTransaction.h"
#include "link/tests/TransactionTestSupport.h"
#include "platform/os/Profile.h"
#include "platform/ui/WinApp.h"
#include "tables/AssetsHistory.h"
#include "tables/Firm.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/SettlPair.h"

#include <QComboBox>
#include <QTest>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace asset_withdraw_test {

using quote_test::VoiceBeepsDuring;
using quote_test::WaitUntil;

inline constexpr const char* kCheckServer = "ROOT.master";
inline const char* const kNoIssueCode = "            ";

// The bytes a request composes to.
inline Bytes Composed(char action, const char* pair, const char* depo, const char* name, const char* iCode, char kind,
                      const char* amount)
{
    AssetOutRequest r;
    r.action = action;
    r.firm = QStringLiteral("ALFA");
    r.settlPair = QString::fromLatin1(pair);
    r.depoAccounts = QString::fromLatin1(depo);
    r.name = QString::fromLatin1(name);
    r.iCode = QString::fromLatin1(iCode);
    r.activeType = kind;
    EXPECT_EQ(BcdFromTextA(r.free, kBcdMoney, amount), 0u);
    MsgAssetOut body;
    QString status;
    EXPECT_TRUE(FillMsgAssetOut(r, body, status)) << status.toStdString();
    Record record;
    EXPECT_EQ(ComposeMsgAssetOut(body, record.r), kResultOk);
    return record.body();
}

class AssetWithDrawTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        ASSERT_TRUE(WritePrivateProfileString("SIGN", "VERBA", "0", LarnixGetIniPath()));
        AddRows();
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        pairs = std::make_unique<WholeTable<CAdminSettlPairDataObject>>(registry);
        assets = std::make_unique<WholeTable<CAssetMyFirmDataObject>>(registry);
        hvn = std::make_unique<WholeTable<CHVNStockDataObject>>(registry);
        history = std::make_unique<WholeTable<CAssetsHistoryDataObject>>(registry);
        for (CFEDataObject* t : std::initializer_list<CFEDataObject*>{firms.get(), pairs.get(), assets.get(), hvn.get()})
            if (t->State() == kDsClosed)
                t->Reopen();
        ASSERT_TRUE(WaitUntil([&] {
            return firms->IsSynchronized() && pairs->IsSynchronized() && assets->IsSynchronized() &&
                   hvn->IsSynchronized() && history->IsSynchronized() && issues->FindByName(QStringLiteral("KRNX"), 0) >= 0;
        }));
        g_pParticipantsDataObject = firms.get();
        g_pSettlPairDataObject = pairs.get();
        g_pAssetMyFirmDataObject = assets.get();
        g_pHVNStockDataObject = hvn.get();
        g_pAssetsHistoryDataObject = history.get();
        ASSERT_TRUE(host.Create(QStringLiteral("WithdrawStrip"), QStringLiteral("Withdraw"), WS_POPUP,
                                RECT{0, 0, 900, 220}, nullptr));
        Exchange().ClearReceived();
    }
    void TearDown() override
    {
        page.reset();
        host.DestroyWindow();
        g_pParticipantsDataObject = nullptr;
        g_pSettlPairDataObject = nullptr;
        g_pAssetMyFirmDataObject = nullptr;
        g_pHVNStockDataObject = nullptr;
        g_pAssetsHistoryDataObject = nullptr;
        history.reset();
        hvn.reset();
        assets.reset();
        pairs.reset();
        firms.reset();
        CloseSignSession();
        OrderSandboxTest::TearDown();
    }

    void Insert(const char* table, const CellTexts& cells)
    {
        std::string error;
        ASSERT_TRUE(Exchange().InsertRow(table, cells, nullptr, &error)) << table << ": " << error;
    }
    void AddAsset(const char* code, const char* account, const char* name, char kind, const char* free)
    {
        Insert("Asset", {{"code", code}, {"acct_num", account}, {"name", name}, {"i_code", kNoIssueCode},
                         {"firm_name", "ALFA"}, {"active_type", std::string(1, kind)}, {"initial", free},
                         {"free", free}, {"blocked", "0.00"}, {"accounts", kind == 'M' ? "A" : "A"}});
    }
    void AddPair(const char* pair, const char* depoNum, const char* currency, const char* depoAccounts, char type)
    {
        Insert("SettlPair", {{"firm_name", "ALFA"}, {"settl_pair", pair}, {"depo_code", "DEPO"}, {"depo_num", depoNum},
                             {"bank_code", "BANK"}, {"bank_num", "B-0001"}, {"curr_code", currency},
                             {"depo_accounts", depoAccounts}, {"bank_accounts", "A"}, {"depo_out", "N"},
                             {"bank_out", "N"}, {"inn", "1111111111"}, {"buy_sell_enable", "Y"},
                             {"issue_type_enabled", "Y"}, {"auction_allowed", "Y"}, {"night_allowed", "N"},
                             {"settl_type", std::string(1, type)}, {"client_inn", ""}});
    }
    void AddRows()
    {
        Insert("Issue", {{"name", "KRNX"}, {"properties", "FD"}, {"ISIN", "US0000000091"},
                         {"full_name", "Kornex Holdings"}, {"currency", "USD"}, {"price_currency", "USD"},
                         {"settl_currency", "USD"}, {"type", "4"}, {"issue_type", "0"}, {"prec", "6"},
                         {"frac", "-1"}, {"deleted", " "}, {"depo_accounts", "A"}, {"lstg", "A"}, {"lot", "1"}});
        AddAsset("BANK", "B-0001", "USD", 'M', "250.00");
        AddAsset("DEPO", "D-0001", "KRNX", 'I', "700.00");
        AddPair("ALF09", "D-0009", "USD", "C", 'L');
        AddAsset("DEPO", "D-0009", "USD", 'M', "500.00");
        AddPair("ALF05", "D-0005", "USD", "NON", 'D');
        AddPair("ALF07", "D-0007", "XXX", "A", 'D');
    }

    CAssetWithDrawDlg& MakePage()
    {
        page = std::make_unique<CAssetWithDrawDlg>(registry);
        EXPECT_TRUE(page->Create(&host));
        page->MoveWindow(0, 0, 900, 220);
        // Shown, as its tab shows it: the user clicks what is there.
        host.ShowWindow(SW_SHOWNORMAL);
        page->ShowWindow(SW_SHOWNORMAL);
        // The customers come from the pair stream: wait for the firm's first pair.
        EXPECT_TRUE(WaitUntil([&] { return page->Customers().FindByName(QStringLiteral("ALF01"), 0) >= 0; }));
        return *page;
    }
    Window* Item(int id) { return page->GetDlgItem(id); }
    bool Enabled(int id) { return Item(id)->IsWindowEnabled() != FALSE; }
    QString Text(int id) { return Item(id)->GetWindowText(); }
    QLineEdit* CustomerEdit()
    {
        auto* box = qobject_cast<QComboBox*>(Item(IDC_AW_CUSTOMER)->GetWidget());
        return box ? box->lineEdit() : nullptr;
    }
    // The customer as typed: the edit's text, then its change notice.
    void TypeCustomer(const char* text)
    {
        ASSERT_NE(CustomerEdit(), nullptr);
        CustomerEdit()->setText(QString::fromLatin1(text));
        Notify(IDC_AW_CUSTOMER, CBN_EDITCHANGE);
        TakeTyping();
    }
    // The page takes what was typed.
    void TakeTyping() { ASSERT_TRUE(WaitUntil([&] { return !page->IsCustomerPending(); })); }
    void Notify(int id, UINT code)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(Item(id)->GetSafeHwnd().ToParam()));
    }
    // A click on the button's widget, as the user's.
    void Press(int id) { QTest::mouseClick(Item(id)->GetWidget(), Qt::LeftButton); }
    // The check box clicked to the state.
    void Check(int id, bool on)
    {
        ASSERT_NE(Item(id)->SendMessage(BM_GETCHECK) == BST_CHECKED, on) << id << " is that way already";
        Press(id);
        ASSERT_EQ(Item(id)->SendMessage(BM_GETCHECK) == BST_CHECKED, on) << id;
    }
    // A kind radio clicked: it alone of the two is checked.
    void Kind(int id)
    {
        Press(id);
        for (const int radio : {IDC_AW_MONEY, IDC_AW_SECURITIES})
            ASSERT_EQ(Item(radio)->SendMessage(BM_GETCHECK) == BST_CHECKED, radio == id) << radio;
    }
    void Pick(int comboId, const char* key)
    {
        Window* combo = Item(comboId);
        ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QString::fromLatin1(key), *combo) >= 0; })) << key;
        SelectComboKey(QString::fromLatin1(key), *combo);
        Notify(comboId, CBN_SELCHANGE);
    }
    void Type(int id, const char* text) { Item(id)->SetWindowText(QString::fromLatin1(text)); }

    // The withdrawal requests the check server received, their bodies.
    std::vector<Bytes> Sent()
    {
        std::vector<Bytes> bodies;
        for (const SandboxMessage& m : Exchange().ReceivedAt(kCheckServer))
            if (m.type == kMsgTypeAssetOut)
                bodies.emplace_back(m.body.begin(), m.body.end());
        return bodies;
    }
    // The exchange answers the next request with a refusal of that text.
    void ScriptRefusal(const char* text)
    {
        SandboxExchange::ScriptedReply refused;
        refused.status = 1;
        refused.text2 = text;
        ASSERT_TRUE(Exchange().ScriptReply(kCheckServer, refused));
    }
    // The firm's free amount of an asset row as the own-asset table holds it.
    QString OwnFree(const char* name, char kind)
    {
        for (const CAssetMyFirmItem& a : assets->Rows())
            if (a.active_type == kind && QString::fromLatin1(a.name, static_cast<int>(strnlen(a.name, 8))) ==
                                             QLatin1String(name))
                return a.GetFieldText(7);
        return {};
    }

    FakeShellServices shell;
    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    std::unique_ptr<WholeTable<CAdminSettlPairDataObject>> pairs;
    std::unique_ptr<WholeTable<CAssetMyFirmDataObject>> assets;
    std::unique_ptr<WholeTable<CHVNStockDataObject>> hvn;
    std::unique_ptr<WholeTable<CAssetsHistoryDataObject>> history;
    Window host;
    std::unique_ptr<CAssetWithDrawDlg> page;
};

}  // namespace asset_withdraw_test
