#pragma once
// The market-making page offscreen over the sandbox with the reference lists it reads, and statistics
// records handed to it as the link does.
#include "ipo/MarketMakingDlg.h"
#include "ipo/resources/MarketMakingSymbols.h"

#include "orders/tests/OrderSandboxTest.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/MsgRecord.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/MMStatMessage.h"
#include "tables/DataFilter.h"
#include "tables/IssueCode.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"

#include <gtest/gtest.h>

#include <QListView>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace mm_page_test {

using quote_test::WaitUntil;

class MarketMakingPageTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterMarketMakingResources();
        conditions = std::make_unique<WholeTable<CPayConditionDataObject>>(registry);
        shortConditions = std::make_unique<WholeTable<CPayShortConditionDataObject>>(registry);
        clearing = std::make_unique<WholeTable<CUserClearingDataObject>>(registry);
        pairs = std::make_unique<WholeTable<CAdminSettlPairDataObject>>(registry);
        codes = std::make_unique<WholeTable<CAdminIssueCodeDataObject>>(registry);
        for (CFEDataObject* t : std::initializer_list<CFEDataObject*>{conditions.get(), codes.get()})
            if (t->State() == kDsClosed)
                t->Reopen();
        ASSERT_TRUE(WaitUntil([&] {
            return conditions->IsSynchronized() && shortConditions->IsSynchronized() && clearing->IsSynchronized() &&
                   pairs->IsSynchronized() && codes->IsSynchronized();
        }));
        g_pPayConditionDataObject = conditions.get();
        g_pPayShortConditionDataObject = shortConditions.get();
        g_pUserClearingDataObject = clearing.get();
        g_pSettlPairDataObject = pairs.get();
        g_pIssueCodeDataObject = codes.get();
        filter.SetValues(QStringLiteral("A"), {QStringLiteral("ALF01"), QStringLiteral("ALF02")});
        g_pMarketMakingFilter = &filter;
        ASSERT_TRUE(host.Create(QStringLiteral("MMStrip"), QStringLiteral("Market Making"), WS_POPUP,
                                RECT{0, 0, 1100, 220}, nullptr));
    }
    void TearDown() override
    {
        page.reset();
        host.DestroyWindow();
        g_pMarketMakingFilter = nullptr;
        g_pPayConditionDataObject = nullptr;
        g_pPayShortConditionDataObject = nullptr;
        g_pUserClearingDataObject = nullptr;
        g_pSettlPairDataObject = nullptr;
        g_pIssueCodeDataObject = nullptr;
        codes.reset();
        pairs.reset();
        clearing.reset();
        shortConditions.reset();
        conditions.reset();
        OrderSandboxTest::TearDown();
    }

    CMarketMakingDlg& MakePage()
    {
        page = std::make_unique<CMarketMakingDlg>(registry);
        EXPECT_TRUE(page->Create(&host));
        page->MoveWindow(0, 0, 1100, 220);
        host.ShowWindow(SW_SHOW);
        page->ShowWindow(SW_SHOW);
        return *page;
    }
    // The instrument clicked in the list (the list gets it first when absent).
    void Choose(const char* name)
    {
        ListCtrl& list = page->Instruments();
        int item = -1;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == QLatin1String(name))
                item = i;
        if (item < 0)
            item = list.InsertItem(list.GetItemCount(), QString::fromLatin1(name));
        auto* face = list.GetWidget()->findChild<QListView*>(QString::fromLatin1(kListModeFaceName));
        ASSERT_NE(face, nullptr);
        const QModelIndex index = face->model()->index(item, 0);
        face->scrollTo(index);
        ASSERT_TRUE(WaitUntil([&] { return face->visualRect(index).isValid(); })) << name << " is not shown";
        ASSERT_TRUE(user_input::ClickAt(face->viewport(), face->visualRect(index).center()));
        ASSERT_EQ(list.GetNextItem(-1, LVNI_SELECTED), item) << name;
    }
    // A button of the page clicked (with the keys held).
    void Press(int id, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        ASSERT_TRUE(user_input::ClickButton(page->GetDlgItem(id), keys)) << id;
    }
    // A point of the page's own face, away from its controls.
    void ClickPage(QPoint at)
    {
        ASSERT_TRUE(user_input::ClickAt(page->GetClientWidget(), at));
    }
    // What Esc sends the page: its cancel command (the key itself does not reach a page embedded in a
    // window yet; see the disabled test of Esc).
    void Cancel() { page->SendMessage(WM_COMMAND, IDCANCEL); }
    // A click on a control of the page that takes no focus (an error mark).
    void ClickOn(int id)
    {
        QWidget* control = page->GetDlgItem(id)->GetWidget();
        ASSERT_TRUE(control->isVisible()) << id;
        ASSERT_TRUE(user_input::ClickAt(control, control->rect().center()));
    }
    // A market-making quote of the user's firm on NWND.
    std::uint32_t InsertMM(const char* type, const char* mm, const char* price, const char* memo = "desk")
    {
        return InsertQuote({{"type", type}, {"mm", mm}, {"price", price}, {"memo", memo}, {"qty", "100"}});
    }
    QString Text(int id) const { return page->GetDlgItem(id)->GetWindowText(); }
    // Typed into the edit clicked, a key at a time.
    void Type(int id, const char* text) { ASSERT_TRUE(user_input::TypeInto(*page->GetDlgItem(id), QString::fromLatin1(text))); }
    bool Enabled(int id) const { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Waits until the posted quote events are handled and the slot shows what the predicate asks.
    bool WaitForSlots(const std::function<bool()>& done) { return WaitUntil(done); }
    std::string Amount(int index) const
    {
        char text[64] = {};
        BcdToTextA(text, page->Slots().Slot(index).amount.amount, kBcdPrice);
        return text;
    }

    std::unique_ptr<WholeTable<CPayConditionDataObject>> conditions;
    std::unique_ptr<WholeTable<CPayShortConditionDataObject>> shortConditions;
    std::unique_ptr<WholeTable<CUserClearingDataObject>> clearing;
    std::unique_ptr<WholeTable<CAdminSettlPairDataObject>> pairs;
    std::unique_ptr<WholeTable<CAdminIssueCodeDataObject>> codes;
    CMarketMakingFilter filter;
    Window host;
    std::unique_ptr<CMarketMakingDlg> page;
};

// A whole statistics record as the exchange composes it.
inline void SendRecord(CMarketMakingDlg& dlg, const MsgMMStat& stat)
{
    MsgRecord record{};
    ASSERT_EQ(ComposeMsgMMStat(stat, record), kResultOk);
    LarnixMsg msg;
    msg.type = link_msg::MMStat;
    LarnixSetMsgBody(&msg, record.body, record.length);
    FreeMsgRecord(record);
    dlg.SendMessage(WM_LINK_MMSTAT, 0, reinterpret_cast<LPARAM>(&msg));
}

inline MsgMMStat Stat(const char* name, char kind)
{
    MsgMMStat stat{};
    std::strncpy(stat.name, name, sizeof stat.name);
    stat.kind = kind;
    return stat;
}

inline void StatPercent(std::uint8_t (&field)[4], const char* text) { BcdFromTextA(field, kBcdPercent, text); }
inline void StatMoney(std::uint8_t (&field)[13], const char* text) { BcdFromTextA(field, kBcdMoney, text); }

}  // namespace mm_page_test
