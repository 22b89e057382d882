// The instruments page's filter strip: what it tells its page and when.
#include "shell/admin/IssueFilterDlg.h"
#include "toolkit/tests/ComboTestSupport.h"

#include "toolkit/resources/FilterSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ReferenceLists.h"
#include "tables/WholeTable.h"
#include "link/AddressWatch.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The page's stand-in: records each WM_FE_CONTROLCMD as "code value".
class PageStandIn : public Window {
public:
    // One entry per message in order of arrival. Tests compare the whole list, so a surplus
    // message fails them as well.
    QStringList received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_CONTROLCMD) {
            // For code 41, lParam is the number itself; for other codes it is read as a pointer to
            // a QString and copied at once. Another code that carries a number needs adding to
            // this test, or its value would be taken for an address.
            const QString value = wParam == 41 ? QString::number(lParam) : *reinterpret_cast<const QString*>(lParam);
            received << QString::number(wParam) + QLatin1Char(' ') + value;
            return 0;
        }
        return Window::WindowProc(message, wParam, lParam);
    }
};

class IssueFilterStrip : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        {
            // The rows go in under the table's lock, between OnStreamBegin and OnSynchronized; the
            // inner block releases the lock before the latter is called.
            TableLock lock(listings.Lock());
            listings.OnStreamBegin();
            int id = 1;
            for (const char* section : {"list-B1", "list-B2"}) {
                CControlPropertyItem row(QString::fromLatin1(section), QStringLiteral("name"));
                row.id = id++;
                listings.InsertItem(row);
            }
        }
        listings.OnSynchronized();
        // Set before the strip is created, so that its combo box can offer these listings.
        g_pListingDataObjectDS = &listings;
        ASSERT_TRUE(page.Create(QStringLiteral("PageStandIn"), QStringLiteral("page"), WS_OVERLAPPEDWINDOW,
                                RECT{40, 40, 640, 200}, nullptr));
        strip = std::make_unique<CIssueFilterDlg>();
        ASSERT_TRUE(strip->Create(IDD_ISSUEFILTER, &page));
        strip->ShowWindow(SW_SHOW);
        page.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The strip goes before the page that is its parent, and the global pointer is cleared
        // only after both are gone.
        strip->DestroyWindow();
        strip.reset();
        page.DestroyWindow();
        g_pListingDataObjectDS = nullptr;
        LanguageFileTest::TearDown();
    }

    // The order of these members matters: the registry takes the address of the watch and the
    // table is built on the registry, and destruction runs the other way.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CListingDataObjectDS> listings{registry};
    PageStandIn page;
    std::unique_ptr<CIssueFilterDlg> strip;
};

TEST_F(IssueFilterStrip, TypedTextGoesToThePageOnlyWhenTheTypingTimerFires)
{
    auto* edit = qobject_cast<QLineEdit*>(strip->GetDlgItem(IDC_FILTER)->GetWidget());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("alfa bank"));
    EXPECT_TRUE(page.received.isEmpty()) << "nothing per keystroke";
    EXPECT_TRUE(strip->IsTypingTimerRunning());
    strip->SendMessage(WM_TIMER, CIssueFilterDlg::kTypingTimer);
    // Sixteen or so possible notices per keystroke are reduced to one, carrying the whole text
    // under code 40.
    EXPECT_EQ(page.received, QStringList{QStringLiteral("40 alfa bank")});
    EXPECT_FALSE(strip->IsTypingTimerRunning());
    SaveScreenshot(strip->GetWidget(), QStringLiteral("issue-filter-strip.png"));
}

TEST_F(IssueFilterStrip, TheListingAndItsAnyItemGoToThePageAndDeletedIsHidden)
{
    // The strip and the page are both shown, so the check box is invisible by its own state and
    // not because of a parent.
    EXPECT_FALSE(strip->GetDlgItem(IDC_DELETED)->IsWindowVisible());
    auto* combo = qobject_cast<QComboBox*>(strip->m_listCombo.GetWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3) << "the 'any' item and the two listings";
    // Item 2 is the section "list-B2", and the page receives it as "B2", without the prefix. Going
    // back to item 0 sends the same code 36 with an empty text, which stands for any listing.
    combo_test::Choose(combo, combo->itemText(2));
    combo_test::Choose(combo, combo->itemText(0));
    // No click reaches the hidden check box; its command, given all the same, is passed on.
    strip->CheckDlgButton(IDC_DELETED, BST_CHECKED);
    // CheckDlgButton changes the state without sending a notice, so the click command is sent by
    // hand. The page then receives the checked state as the number 1.
    strip->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DELETED, BN_CLICKED), strip->GetDlgItem(IDC_DELETED)->GetSafeHwnd().ToParam());
    EXPECT_EQ(page.received, (QStringList{QStringLiteral("36 B2"), QStringLiteral("36 "), QStringLiteral("41 1")}));
}

}  // namespace
