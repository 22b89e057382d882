#pragma once
// The Trade Report page over the sandbox: a profile of the test's own, the tables the page reads,
// opened and synchronized, a window to hold the page, and a page whose send the test scripts or
// lets go to the sandbox.
#include "trades/TradeDlg.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "orders/tests/OrderSandboxTest.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitBaseSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"
#include "link/AddressWatch.h"
#include "link/SignTransaction.h"
#include "tables/DataFilter.h"
#include "tables/Firm.h"
#include "tables/IssueCode.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace trade_dlg_test {

using quote_test::VoiceBeepsDuring;
using quote_test::WaitUntil;
using user_input::ClickButton;
using toolkit_base_test::TestMainFrame;

constexpr UINT kQuantity = 5180;

// The communications page as far as Connect needs it: it keeps the firm it is handed.
class ChatStub : public Window {
public:
    ChatStub()
    {
        MapMessage(WM_FE_CONTENTCHANGED, [this](WPARAM, LPARAM lParam) -> LRESULT {
            received.push_back(*reinterpret_cast<const QString*>(lParam));
            return 0;
        });
    }
    std::vector<QString> received;
};

// A page whose report is answered by the test: each send is noted and succeeds unless told otherwise.
class ScriptedTradeDlg : public CTradeDlg {
public:
    using CTradeDlg::CTradeDlg;
    using CTradeDlg::PushControls;
    std::vector<char> sent;
    bool succeed = true;
    // The report goes to the sandbox as the page sends it.
    bool real = false;

protected:
    BOOL SendReport(int action) override
    {
        sent.push_back(static_cast<char>(action));
        if (real)
            return CTradeDlg::SendReport(action);
        if (!succeed)
            Model().f.statusLine = QStringLiteral("Refused by the exchange");
        return succeed ? TRUE : FALSE;
    }
};

// Puts the focus in a control as the user's click or Tab does. Only the active window's controls take the
// focus, so the control's window is shown and made active first.
inline void FocusControl(Window& control)
{
    if (Window* parent = control.GetParent())
        user_input::ShowOnScreen(*parent);
    QWidget* top = control.GetWidget()->window();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, 20000));
    control.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == control.GetWidget(); }));
}

// Chooses an item of a combo's drop-down list as the user does: the combo tells its window itself.
inline void PickFromList(Window& combo, int index)
{
    auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

inline QStringList TradeCurrencyCodes(CFEDataObject& list)
{
    QStringList codes;
    for (int i = 0; list.SelectItem(i); ++i) {
        QString code;
        list.GetCellText(0, code);
        codes << code;
    }
    return codes;
}

class TradeDlgTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterTradeAssetAlertResources();
        nonIpo = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(registry);
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        clearing = std::make_unique<WholeTable<CClearingDataObject>>(registry);
        pairs = std::make_unique<WholeTable<CAdminSettlPairDataObject>>(registry);
        for (CFEDataObject* t : std::initializer_list<CFEDataObject*>{nonIpo.get(), firms.get(), clearing.get()})
            if (t->State() == kDsClosed)
                t->Reopen();
        ASSERT_TRUE(WaitUntil([&] {
            return nonIpo->IsSynchronized() && firms->IsSynchronized() && clearing->IsSynchronized() &&
                   pairs->IsSynchronized();
        }));
        g_pNonIPOIssuesDataObject = nonIpo.get();
        g_pParticipantsDataObject = firms.get();
        g_pClearingDataObject = clearing.get();
        g_pSettlPairDataObject = pairs.get();
        customers = std::make_unique<CCustomersFilter>();
        g_pCustomersFilter = customers.get();
        ASSERT_TRUE(host.Create(QStringLiteral("TradeStrip"), QStringLiteral("Trade"), WS_POPUP, RECT{0, 0, 960, 220},
                                nullptr));
    }
    void TearDown() override
    {
        page.reset();
        host.DestroyWindow();
        g_pCustomersFilter = nullptr;
        customers.reset();
        g_pNonIPOIssuesDataObject = nullptr;
        g_pParticipantsDataObject = nullptr;
        g_pClearingDataObject = nullptr;
        g_pSettlPairDataObject = nullptr;
        pairs.reset();
        clearing.reset();
        firms.reset();
        nonIpo.reset();
        OrderSandboxTest::TearDown();
    }

    ScriptedTradeDlg& MakePage(Window* parent = nullptr)
    {
        page = std::make_unique<ScriptedTradeDlg>(registry);
        EXPECT_TRUE(page->Create(parent ? parent : &host));
        page->MoveWindow(0, 0, 960, 220);
        user_input::ShowOnScreen(*page);
        return *page;
    }
    // Picks the instrument in the combo as the trader does, then lets its timer fire.
    void Choose(const char* name)
    {
        Pick(IDC_ISSUE, name);
        page->SendMessage(WM_TIMER, kTradeInstrumentTimer);
    }
    // The trader goes into the combo, which then fills from its list and follows it while it has the focus
    // (the page fills its combos once, when it is made, from what has come by then), and picks the key
    // once the list holds it.
    void Pick(int comboId, const char* key)
    {
        Window* combo = page->GetDlgItem(comboId);
        FocusControl(*combo);
        const QString text = QString::fromLatin1(key);
        ASSERT_TRUE(WaitUntil([&] { return FindComboKey(text, *combo) >= 0; })) << key;
        PickFromList(*combo, FindComboKey(text, *combo));
    }
    void Type(int id, const char* text) { page->GetDlgItem(id)->SetWindowText(QString::fromLatin1(text)); }
    // Clicks the page's button.
    void Press(int id) { ClickButton(page->GetDlgItem(id)); }
    bool Enabled(int id) { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    QString Text(int id) { return page->GetDlgItem(id)->GetWindowText(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(page->GetDlgItem(IDC_ISSUE)->GetWidget(), key, modifiers);
    }
    // A new report of ACME to BETA at 10 x 3, ready to be sent.
    void FillNewReport()
    {
        Choose("ACME");
        Pick(IDC_CONTRA, "BETA");
        Type(IDC_PRICE, "10");
        Type(kQuantity, "3");
    }
    // The page as a loaded report would leave it: mode and ownership over complete fields.
    void LoadAs(int mode, int ownership, int direction = 0)
    {
        FillNewReport();
        page->Model().direction = direction;
        page->SetMode(mode);
        page->Model().ownership = ownership;
        page->Refresh();
        page->PushControls();
    }
    static bool Lists(Window& combo, const char* key) { return FindComboKey(QString::fromLatin1(key), combo) >= 0; }
    // What a page that sends for real reads besides: the issue codes, named by their global, and the signer's
    // session of ALFA@trader1. CloseSending undoes both once the page is gone.
    void OpenSending()
    {
        codes = std::make_unique<WholeTable<CAdminIssueCodeDataObject>>(registry);
        if (codes->State() == kDsClosed)
            codes->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return codes->IsSynchronized(); }));
        g_pIssueCodeDataObject = codes.get();
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
    }
    void CloseSending()
    {
        CloseSignSession();
        g_pIssueCodeDataObject = nullptr;
        codes.reset();
    }

    FakeShellServices shell;
    std::unique_ptr<WholeTable<CAdminIssueCodeDataObject>> codes;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> nonIpo;
    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    std::unique_ptr<WholeTable<CClearingDataObject>> clearing;
    std::unique_ptr<WholeTable<CAdminSettlPairDataObject>> pairs;
    std::unique_ptr<CCustomersFilter> customers;
    Window host;
    std::unique_ptr<ScriptedTradeDlg> page;
};

}  // namespace trade_dlg_test
