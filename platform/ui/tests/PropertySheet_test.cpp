/*
 * Drives a three-page property sheet through its widgets while it runs modally, and checks when
 * pages are created, applied, reset and turned. The pages write their callbacks into one shared
 * log, which is compared with an exact list, so a missing, extra or misplaced call shows. Each
 * test hands its steps to a modal hook that runs them once the sheet is up, and the steps end by
 * closing the sheet so that DoModal can return.
 */
#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertySheet.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/ModalHook.h"

#include "SampleResources.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Page : public PropertyPage {
public:
    Page(UINT id, std::vector<std::string>& log, std::string name) : PropertyPage(id), m_log(log), m_name(std::move(name)) {}
    QString text;
    // While this is set, OnKillActive answers FALSE and the sheet has to stay on this page.
    bool refuseToLeave = false;

    BOOL OnInitDialog() override
    {
        m_log.push_back(m_name + " created");
        return PropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        m_log.push_back(m_name + " active");
        return PropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override { return refuseToLeave ? FALSE : PropertyPage::OnKillActive(); }
    BOOL OnApply() override
    {
        // Logs the text as it stands at this moment, which shows whether the edit's content was
        // transferred before OnApply ran.
        m_log.push_back(m_name + " apply " + text.toStdString());
        return PropertyPage::OnApply();
    }
    void OnReset() override { m_log.push_back(m_name + " reset"); }

protected:
    void DoDataExchange(DataExchange* dx) override { DDX_Text(dx, IDC_PAGE_EDIT, text); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

struct SheetFixture : ::testing::Test {
    // Must be declared before the pages: they keep a reference to it, and members are built in
    // this order and destroyed in reverse.
    std::vector<std::string> log;
    Page general{IDD_PAGE_GENERAL, log, "general"};
    Page colours{IDD_PAGE_COLOURS, log, "colours"};
    Page fonts{IDD_PAGE_FONTS, log, "fonts"};
    PropertySheet sheet{QStringLiteral("Options")};

    void SetUp() override
    {
        RegisterSampleResources();
        sheet.AddPage(&general);
        sheet.AddPage(&colours);
        sheet.AddPage(&fonts);
    }

    void ClickTab(int index)
    {
        auto* bar = sheet.GetTabControl()->GetWidget()->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(sheet.GetDlgItem(id)->GetWidget()); }

    // Runs whenUp from inside DoModal and returns the sheet's result. The hook then declines the
    // request, so the result comes from how the steps closed the sheet and not from the hook.
    intptr_t Run(const std::function<void()>& whenUp)
    {
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            whenUp();
            return std::nullopt;
        });
        return sheet.DoModal();
    }
};

TEST_F(SheetFixture, PagesAreCreatedWhenFirstShownAndApplyReachesOnlyShownPages)
{
    const intptr_t result = Run([&] {
        EXPECT_EQ(log, (std::vector<std::string>{"general created", "general active"}));
        EXPECT_TRUE(IsWindow(general.GetSafeHwnd()));
        EXPECT_FALSE(IsWindow(colours.GetSafeHwnd()));
        EXPECT_FALSE(IsWindow(fonts.GetSafeHwnd()));
        EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
        EXPECT_FALSE(Button(ID_APPLY_NOW)->isEnabled());

        // Jumps from page 0 to page 2, so page 1 is never shown and stays without a window. That
        // is why the apply lists below lack it.
        ClickTab(2);
        EXPECT_EQ(sheet.GetActivePage(), &fonts);
        EXPECT_TRUE(IsWindow(fonts.GetSafeHwnd()));
        EXPECT_FALSE(IsWindow(colours.GetSafeHwnd()));
        EXPECT_FALSE(general.IsWindowVisible());
        // The page sits inside the tab's display area.
        RECT area;
        sheet.GetTabControl()->GetWindowRect(&area);
        RECT page;
        fonts.GetWindowRect(&page);
        EXPECT_GE(page.top, area.top);
        EXPECT_LE(page.bottom, area.bottom);

        qobject_cast<QLineEdit*>(fonts.GetDlgItem(IDC_PAGE_EDIT)->GetWidget())->setText(QStringLiteral("Tahoma"));
        // The page has no handler for changes in the edit, so the test reports the change itself,
        // which enables the Apply button.
        fonts.SetModified();
        EXPECT_TRUE(Button(ID_APPLY_NOW)->isEnabled());
        log.clear();
        QTest::mouseClick(Button(ID_APPLY_NOW), Qt::LeftButton);
        // Both shown pages are applied, although only one was modified. The first has an empty
        // text, hence the space at the end of its entry.
        EXPECT_EQ(log, (std::vector<std::string>{"general apply ", "fonts apply Tahoma"}));
        EXPECT_FALSE(Button(ID_APPLY_NOW)->isEnabled());

        log.clear();
        QTest::mouseClick(Button(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"general apply ", "fonts apply Tahoma"}));
    EXPECT_EQ(fonts.text, QStringLiteral("Tahoma"));
    // Closing the sheet destroys the page's window, while the page object and its text remain.
    EXPECT_FALSE(IsWindow(fonts.GetSafeHwnd()));
}

TEST_F(SheetFixture, APageThatRefusesToBeLeftKeepsItsTabAndCancelResetsShownPages)
{
    const intptr_t result = Run([&] {
        general.refuseToLeave = true;
        ClickTab(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0);
        // The refusal comes before the new page is created, so that page still has no window.
        EXPECT_FALSE(IsWindow(colours.GetSafeHwnd()));
        general.refuseToLeave = false;
        ClickTab(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        log.clear();
        // The key goes to an edit on the page, so the cancel has to come up from there to the
        // sheet.
        QTest::keyClick(colours.GetDlgItem(IDC_PAGE_EDIT)->GetWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"general reset", "colours reset"}));
}

TEST_F(SheetFixture, CtrlTabTurnsThePagesForwardAndCtrlShiftTabBackRoundTheEnds)
{
    std::vector<int> pages;
    Run([&] {
        // Looks up the focus for each key, because turning the page moves it. A failed ASSERT
        // leaves only this lambda, so the list would then come out short and fail the final
        // comparison.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key, modifiers);
            pages.push_back(sheet.GetActiveIndex());
        };
        // The application has a focus widget only while one of its windows is active, so the keys
        // must wait for that.
        sheet.GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.GetWidget()));
        general.GetDlgItem(IDC_PAGE_EDIT)->SetFocus();
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        // Qt reports Tab with Shift as Key_Backtab.
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        press(Qt::Key_PageUp, Qt::ControlModifier);
        press(Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), sheet.GetActiveIndex()) << "the tab shows the page";
        // A page that refuses to be left keeps the keys from turning it.
        static_cast<Page*>(sheet.GetActivePage())->refuseToLeave = true;
        press(Qt::Key_Tab, Qt::ControlModifier);
        static_cast<Page*>(sheet.GetActivePage())->refuseToLeave = false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // From page 0, three turns forward give 1, 2 and 0 round the end; one back gives 2, Page Up 1
    // and Page Down 2. The refused turn adds the last 2.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 2, 1, 2, 2}));
}

TEST_F(SheetFixture, EnterOnAPageIsTheSheetsOk)
{
    // Enter in the page's edit is the only step, so it alone has to close the sheet.
    EXPECT_EQ(Run([&] { QTest::keyClick(general.GetDlgItem(IDC_PAGE_EDIT)->GetWidget(), Qt::Key_Return); }), IDOK);
}

}  // namespace
