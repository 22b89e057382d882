// A portfolio pop-up closed by the user from inside its own window (its close box, the Escape key) goes
// with its window and frees itself once the closing message has run, never while that message still
// runs on it.
#include "orders/PortfolioDlg.h"

#include "orders/resources/PortfolioSymbols.h"

#include "tables/tests/QuoteTestSupport.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// A namespace of its own: the folder's tests share unity batches.
namespace portfolio_close_test {

using namespace quote_test;
using quote_test::WaitUntil;

// The pop-up, telling when its object goes.
class WatchedPopup : public CQUPortfolioDlg {
public:
    WatchedPopup(bool& freed, StreamRegistry& registry)
        : CQUPortfolioDlg(POINT{200, 250}, QStringLiteral("ALF01"), QStringLiteral("ALF01"), QStringLiteral("NWND"),
                          registry),
          m_freed(freed)
    {
    }
    ~WatchedPopup() override { m_freed = true; }

private:
    bool& m_freed;
};

class PortfolioCloseTest : public QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        RegisterPortfolioResources();
        ASSERT_TRUE(parent.Create(QStringLiteral("OrderDialog"), QStringLiteral("Buy Order"), WS_POPUP,
                                  RECT{0, 0, 400, 300}, nullptr));
    }

    Window parent;
};

TEST_F(PortfolioCloseTest, ThePopupClosedFromItsOwnWindowFreesItselfOnceTheClosingMessageHasRun)
{
    const struct {
        const char* how;
        std::function<void(QWidget*)> close;
    } cases[] = {
        {"its close box", [](QWidget* w) { w->close(); }},
        {"the Escape key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        bool freed = false;
        auto* popup = new WatchedPopup(freed, registry);
        ASSERT_TRUE(popup->Create(IDD_QU_PORTFOLIO, &parent));
        popup->ShowWindow(SW_SHOWNORMAL);
        const Hwnd shown = popup->GetSafeHwnd();
        c.close(popup->GetWidget());
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(shown) && freed; }));
    }
}

}  // namespace portfolio_close_test
