// "Order Check Settings" and its rule dialogs, driven as the trader drives them, and the price
// confirmation.
#include "orders/CheckPriceDlg.h"
#include "orders/EditOrderCheckRuleDlg.h"
#include "orders/NewOrderCheckRuleDlg.h"
#include "orders/OrderCheckDlg.h"
#include "orders/resources/OrderCheckSymbols.h"

#include "orders/tests/OrderCheckTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/colours/AppColorTable.h"

#include "platform/ui/ControlStyles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using order_check_test::OrderCheckFileTest;

// Goes through the real widget, so the dialog's own handlers run. A failed ASSERT leaves only this
// helper, not the calling test.
void ClickButton(Window& dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
    ASSERT_NE(button, nullptr) << id;
    user_input::ClickButton(button);
}

// Replaces the content of a line edit, since the field is cleared first; empty keys therefore just
// clear it. Typing key by key lets the field refuse characters, which setting the text would
// bypass.
void TypeInto(Window& dialog, int id, const QString& keys)
{
    QWidget* edit = dialog.GetDlgItem(id)->GetWidget();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->clear();
    QTest::keyClicks(edit, keys);
}

bool Enabled(Window& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }

QStringList ComboItems(Window& dialog, int id)
{
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->GetWidget());
    QStringList items;
    // A control that is not a combo gives an empty list, so the comparison in the test fails
    // without a crash.
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void Choose(Window& dialog, int id, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->GetWidget());
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    // findText gives -1 for an unknown text, and setting that index would silently clear the
    // selection.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

class OrderCheckDialogTest : public OrderCheckFileTest {
protected:
    void SetUp() override
    {
        OrderCheckFileTest::SetUp();
        // Mixed spans USD and EUR, Dollars holds USD instruments only. The amount check depends on
        // this difference.
        UseIssues({{"ALFA1", "A", "USD"}, {"BETA2", "B", "EUR"}, {"GAMA3", "B", "USD"}});
        AddGroup("Mixed", {QStringLiteral("ALFA1"), QStringLiteral("BETA2")});
        AddGroup("Dollars", {QStringLiteral("ALFA1"), QStringLiteral("GAMA3")});
        // The program's colours, so that the lists are drawn as a trader sees them.
        SetTableServices(&colours);
        scheme = std::make_unique<CAppColorTable>();
        g_pAppColorTable = scheme.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the table is destroyed, so it never points at a
        // dead object. The base class is torn down last, in reverse of SetUp.
        g_pAppColorTable = nullptr;
        scheme.reset();
        SetTableServices(nullptr);
        OrderCheckFileTest::TearDown();
    }

    // Runs the settings dialog; each dialog that comes up (the settings themselves, a rule dialog) is
    // handed to the script with its template id; message boxes are answered and kept.
    int RunSettings(COrderCheckDlg& dialog, const std::function<ModalAnswer(ModalRequest&)>& script)
    {
        // The hook lives as long as this call. An empty answer leaves the request to its normal
        // course, so a script that has clicked a button returns std::nullopt and lets that button
        // end the dialog.
        ScopedModalHook dialogs([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            // Handles pending events first, so the script meets a dialog that is laid out and
            // painted.
            QCoreApplication::processEvents();
            return script(r);
        });
        return static_cast<int>(dialog.DoModal());
    }
    // The listing rows a new-rule dialog offers, as the exchange would send them.
    static void FeedListings(CNewOrderCheckRuleDlg& rule)
    {
        // Two rows, one for each listing. The combo is refilled only after both are in, and it
        // then offers the listings without the "list-" prefix, as the choice of "B" in the first
        // test shows.
        int id = 1;
        for (const char* section : {"list-A", "list-B"}) {
            CListItem row(id++, QString::fromLatin1(section), QStringLiteral("t_rules"), QStringLiteral("1000;1800"));
            rule.Listings().InsertItem(row);
        }
        rule.ListCombo().Refill();
    }
    // Null when the request belongs to another kind of dialog, which the callers can use to cancel
    // it.
    CNewOrderCheckRuleDlg* NewRuleOf(ModalRequest& r)
    {
        return dynamic_cast<CNewOrderCheckRuleDlg*>(Window::FromWidget(r.widget));
    }

    FakeShellServices shell;
    CToolkitTableServices colours;
    // Held by pointer so that TearDown can destroy it at a fixed moment, after the global is
    // cleared.
    std::unique_ptr<CAppColorTable> scheme;
};

TEST_F(OrderCheckDialogTest, NewRulesByListingAndByGroupGoToTheEndAndOkWritesTheNormalisedFile)
{
    WriteRules("ALFA1 QW=5 junk\r\n");
    COrderCheckDlg dialog;
    // Counts the rule dialogs: the first makes a rule by listing, the second one by group.
    int step = 0;
    QStringList groupsAfterBrowse;
    // The script is entered again while it is still running: a click on New opens a rule dialog
    // inside the settings call, and that dialog is handed to the same lambda.
    const int result = RunSettings(dialog, [&](ModalRequest& r) -> ModalAnswer {
        if (r.id == static_cast<int>(IDD_ORDERCHECK)) {
            ClickButton(dialog, IDC_OC_NEW);
            ClickButton(dialog, IDC_OC_NEW);
            ClickButton(dialog, IDOK);
            return std::nullopt;
        }
        CNewOrderCheckRuleDlg* rule = NewRuleOf(r);
        EXPECT_NE(rule, nullptr);
        // The lambda returns a value, so ASSERT cannot be used. Cancelling closes the unexpected
        // dialog, which would otherwise wait for input.
        if (!rule)
            return IDCANCEL;
        if (step++ == 0) {
            FeedListings(*rule);
            // The listing choice is the one preset, and only the combo of the chosen radio button
            // is enabled.
            EXPECT_TRUE(Enabled(*rule, IDC_OC_LIST_COMBO));
            EXPECT_FALSE(Enabled(*rule, IDC_OC_GROUP_COMBO));
            // A group picked, then the list chosen again: the rule names the listing.
            ClickButton(*rule, IDC_OC_GROUP_RADIO);
            Choose(*rule, IDC_OC_GROUP_COMBO, QStringLiteral("Dollars"));
            ClickButton(*rule, IDC_OC_LIST_RADIO);
            Choose(*rule, IDC_OC_LIST_COMBO, QStringLiteral("B"));
            // Ends as 123.67 in the file: the keys 4, 5 and 8 leave no trace, as the field limits
            // the digits before and after the point.
            TypeInto(*rule, IDC_OC_PRICE_W, QStringLiteral("12345.678"));
            TypeInto(*rule, IDC_OC_AMOUNT_R, QStringLiteral("1234567"));
            TypeInto(*rule, IDC_OC_QUANTITY_R, QStringLiteral("25000"));
            ClickButton(*rule, IDOK);
            return std::nullopt;
        }
        ClickButton(*rule, IDC_OC_GROUP_RADIO);
        EXPECT_TRUE(Enabled(*rule, IDC_OC_GROUP_COMBO));
        EXPECT_FALSE(Enabled(*rule, IDC_OC_LIST_COMBO));
        // The group manager makes a new group.
        AddGroup("Fresh", {QStringLiteral("GAMA3")});
        // Makes the fake group manager report a change, after which the dialog has to offer the
        // new group without being reopened.
        shell.groupsChanged = true;
        ClickButton(*rule, IDC_OC_BROWSEGROUPS);
        groupsAfterBrowse = ComboItems(*rule, IDC_OC_GROUP_COMBO);
        Choose(*rule, IDC_OC_GROUP_COMBO, QStringLiteral("Fresh"));
        TypeInto(*rule, IDC_OC_AMOUNT_W, QStringLiteral("500"));
        ClickButton(*rule, IDOK);
        return std::nullopt;
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(shell.groupManagerRuns.size(), 1u);
    EXPECT_EQ(shell.groupManagerRuns[0].groups, &g_IssueGroup);
    EXPECT_EQ(shell.groupManagerRuns[0].label, QStringLiteral("Advanced Instrument Filter"));
    // Read right after the browse button and before a choice, so it shows that the combo was
    // refilled in place.
    EXPECT_EQ(groupsAfterBrowse, (QStringList{"Mixed", "Dollars", "Fresh"}));
    // The old rule keeps its place, with its name quoted, QW written out and "junk" dropped. The
    // new rules follow in the order in which they were made. Amounts get two decimals, quantities
    // none, and limits that were not set are left out.
    EXPECT_EQ(ReadRules(), QByteArray("\"ALFA1\"  QuantityWarning=5\r\n"
                                      "\"B\"  PriceWarning=123.67 AmountReject=1234567.00 QuantityReject=25000\r\n"
                                      "\"Fresh\"  AmountWarning=500.00\r\n"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OrderCheckDialogTest, EditChangesTheFocusedRuleAndDeleteRemovesItWithoutAsking)
{
    // A leading semicolon marks a disabled rule. B has to keep it through the edit.
    WriteRules("A PW=5\r\n;B QR=7 AR=1.5\r\nDollars AW=3\r\n");
    COrderCheckDlg dialog;
    QStringList shown;
    const int result = RunSettings(dialog, [&](ModalRequest& r) -> ModalAnswer {
        if (r.id == static_cast<int>(IDD_ORDERCHECK)) {
            dialog.List().SetFocusRow(1);
            ClickButton(dialog, IDC_OC_EDIT);
            // Row 2 is Dollars, since the edit of row 1 changed neither the number nor the order
            // of the rules.
            dialog.List().SetFocusRow(2);
            ClickButton(dialog, ID_DELETE);
            EXPECT_EQ(dialog.Rules().GetCount(), 2);
            ClickButton(dialog, IDOK);
            return std::nullopt;
        }
        auto* edit = dynamic_cast<CEditOrderCheckRuleDlg*>(Window::FromWidget(r.widget));
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return IDCANCEL;
        // Read before anything is typed: the name, then the three warning limits, then the three
        // reject limits.
        for (int id : {IDC_OC_RULE_NAME, IDC_OC_PRICE_W, IDC_OC_AMOUNT_W, IDC_OC_QUANTITY_W, IDC_OC_PRICE_R,
                       IDC_OC_AMOUNT_R, IDC_OC_QUANTITY_R})
            shown << edit->GetDlgItemText(id);
        TypeInto(*edit, IDC_OC_PRICE_R, QStringLiteral("2.5"));
        // Clears the quantity limit. An empty field counts as no limit, so QuantityReject is
        // missing from the written rule.
        TypeInto(*edit, IDC_OC_QUANTITY_R, QString());
        ClickButton(*edit, IDOK);
        return std::nullopt;
    });
    EXPECT_EQ(result, IDOK);
    // Limits the rule does not have appear as zero, with two decimals for price and amount and
    // none for quantity; 1.5 is shown as 1.50.
    EXPECT_EQ(shown, (QStringList{"B", "0.00", "0.00", "0", "0.00", "1.50", "7"}));
    EXPECT_EQ(ReadRules(), QByteArray("\"A\"  PriceWarning=5.00\r\n;\"B\"  PriceReject=2.50 AmountReject=1.50\r\n"));
    EXPECT_TRUE(boxes.empty()) << "Delete asks nothing";
}

TEST_F(OrderCheckDialogTest, AClickOnTheCheckBoxTogglesTheRuleAndAClickElsewhereOnlySelects)
{
    WriteRules("A PW=5\r\nB PW=6\r\n");
    COrderCheckDlg dialog;
    std::vector<int> enabled;
    int focusAfterNameClick = -1;
    const int result = RunSettings(dialog, [&](ModalRequest& r) -> ModalAnswer {
        QWidget* list = dialog.List().GetClientWidget();
        const int height = dialog.List().GetRowHeight();
        // x = 6 lies on the check box, and one and a half row heights down is the middle of the
        // second row, so this switches rule B off.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(6, height + height / 2));
        // x = 60 lies beside the check box in the first row, which moves the focus to row 0 and
        // leaves rule A enabled.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(60, height / 2));
        focusAfterNameClick = dialog.List().GetFocusRow();
        for (const COrderCheckItem& rule : dialog.Rules().Rows())
            enabled.push_back(rule.enabled);
        SaveScreenshot(r.widget, QStringLiteral("order-check-settings.png"));
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(enabled, (std::vector<int>{1, 0}));
    EXPECT_EQ(focusAfterNameClick, 0);
}

TEST_F(OrderCheckDialogTest, CancelLeavesTheFileByteIdenticalAfterChanges)
{
    // Deliberately untidy, with extra blanks, a stray word and mixed line ends. Writing the rules
    // would normalise these, so identical bytes prove that nothing was written.
    const QByteArray file("  ALFA1   PW=5 junk\n;\"B\" PW=1\r\n");
    WriteRules(file);
    COrderCheckDlg dialog;
    const int result = RunSettings(dialog, [&](ModalRequest& r) -> ModalAnswer {
        if (r.id == static_cast<int>(IDD_ORDERCHECK)) {
            // One rule is deleted and one added before Cancel, so both kinds of change have to be
            // dropped.
            ClickButton(dialog, ID_DELETE);
            ClickButton(dialog, IDC_OC_NEW);
            return IDCANCEL;
        }
        CNewOrderCheckRuleDlg* rule = NewRuleOf(r);
        FeedListings(*rule);
        ClickButton(*rule, IDOK);
        return std::nullopt;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ReadRules(), file);
}

TEST_F(OrderCheckDialogTest, AWriteThatFailsKeepsTheDialogOpenWithItsRulesAndTheOldFileWhole)
{
    const QByteArray file("A PW=5\r\n");
    WriteRules(file);
    // A directory under the name of the temporary file makes it impossible to create that file, so
    // the save fails before the old file is touched.
    ASSERT_TRUE(QDir().mkdir(RulesPath() + QStringLiteral(".new")));
    COrderCheckDlg dialog;
    bool openAfterOk = false;
    int rulesAfterOk = 0;
    const int result = RunSettings(dialog, [&](ModalRequest& r) -> ModalAnswer {
        ClickButton(dialog, IDOK);
        // Read while the script still runs: OK has been clicked and its message answered, yet the
        // dialog must still be up. The script then closes it with Cancel.
        openAfterOk = r.widget->isVisible();
        rulesAfterOk = dialog.Rules().GetCount();
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(rulesAfterOk, 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The message has to name the file that could not be written.
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("OrderCheck.txt"))) << boxes[0].text.toStdString();
    EXPECT_EQ(ReadRules(), file);
}

TEST_F(OrderCheckDialogTest, AnAmountLimitOnAMixedGroupShowsTheMessageAndKeepsTheRuleDialogOpen)
{
    COrderCheckDlg dialog;
    bool openAfterOk = false;
    QString nameAfterOk;
    const int result = RunSettings(dialog, [&](ModalRequest& r) -> ModalAnswer {
        if (r.id == static_cast<int>(IDD_ORDERCHECK)) {
            ClickButton(dialog, IDC_OC_NEW);
            // The rule dialog has run to its end inside the click above. Cancel then closes the
            // settings without writing a file.
            return IDCANCEL;
        }
        CNewOrderCheckRuleDlg* rule = NewRuleOf(r);
        FeedListings(*rule);
        ClickButton(*rule, IDC_OC_GROUP_RADIO);
        Choose(*rule, IDC_OC_GROUP_COMBO, QStringLiteral("Mixed"));
        // Mixed holds both USD and EUR instruments, so one amount has no common currency to be
        // compared in.
        TypeInto(*rule, IDC_OC_AMOUNT_R, QStringLiteral("100"));
        SaveScreenshot(r.widget, QStringLiteral("order-check-new-rule.png"));
        ClickButton(*rule, IDOK);
        // The refused OK must leave the dialog open with the group still chosen, so that the
        // trader can correct the limit.
        openAfterOk = r.widget->isVisible();
        nameAfterOk = rule->GetDlgItem(IDC_OC_GROUP_COMBO)->GetWindowText();
        // Without the amount limit the same group is taken.
        TypeInto(*rule, IDC_OC_AMOUNT_R, QString());
        // A quantity is counted in no currency, so the limit of 10 is accepted for the same group.
        TypeInto(*rule, IDC_OC_QUANTITY_R, QStringLiteral("10"));
        ClickButton(*rule, IDOK);
        return std::nullopt;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(nameAfterOk, QStringLiteral("Mixed"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Error: Heterogeneous Group"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Group includes instruments with different quotation currency.\n\n"
                                            "Amount check for such a group is impossible."));
    // No rules file was written, so the list began empty. The one rule comes from the second OK,
    // and the refused attempt added nothing.
    EXPECT_EQ(dialog.Rules().GetCount(), 1);
}

TEST_F(OrderCheckDialogTest, AnUnreadableFileLeavesOnlyTheClosingOfTheDialogAndWritesNothing)
{
    // A directory in the place of the rules file exists but cannot be read as a file, which is an
    // error and not the same as having no rules.
    ASSERT_TRUE(QDir().mkdir(RulesPath()));
    COrderCheckDlg dialog;
    // The file is read in the constructor, so the message has come before the dialog is run.
    ASSERT_EQ(boxes.size(), 1u) << "the file error, once";
    std::vector<bool> buttons;
    const int result = RunSettings(dialog, [&](ModalRequest&) -> ModalAnswer {
        // The casts give the braced list a single element type, which the loop needs.
        for (int id : {static_cast<int>(IDC_OC_NEW), static_cast<int>(IDC_OC_EDIT), static_cast<int>(ID_DELETE), IDOK, IDCANCEL})
            buttons.push_back(Enabled(dialog, id));
        ClickButton(dialog, IDOK);
        return std::nullopt;
    });
    // OK closes the dialog as usual, but the checks below show that it neither replaced the
    // directory nor left a temporary file.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(buttons, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_TRUE(QFileInfo(RulesPath()).isDir());
    EXPECT_FALSE(QFile::exists(RulesPath() + QStringLiteral(".new")));
}

TEST_F(OrderCheckDialogTest, TheEditRuleDialogShowsTheRule)
{
    COrderCheckItem rule;
    rule.name = QStringLiteral("Dollars");
    // Limits are set as text and kept as numbers: the dialog shows 2.5 as 2.50.
    rule.SetLimitText(COrderCheckItem::kPriceWarning, QStringLiteral("2.5"));
    rule.SetLimitText(COrderCheckItem::kAmountReject, QStringLiteral("250000"));
    rule.SetLimitText(COrderCheckItem::kQuantityReject, QStringLiteral("1000"));
    CEditOrderCheckRuleDlg edit(rule);
    QStringList texts;
    // The rule dialog is run on its own, so it needs its own hook in place of RunSettings.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        texts = ShownTexts(r.widget);
        SaveScreenshot(r.widget, QStringLiteral("order-check-edit-rule.png"));
        return IDCANCEL;
    });
    EXPECT_EQ(edit.DoModal(), IDCANCEL);
    EXPECT_TRUE(texts.contains(QStringLiteral("Edit Order Check Settings")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Dollars")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2.50")));
}

TEST_F(OrderCheckDialogTest, ThePriceConfirmationSendsOnEnterAndRefusesOnEscape)
{
    const QString warning = QStringLiteral("Bid price is higher than best price by 5.00%. Press Send once again if you are sure");
    struct Case {
        int key;
        int answer;
    };
    // Each key gets a fresh dialog, since a dialog that has ended cannot show what the other key
    // does.
    for (const Case c : {Case{Qt::Key_Return, IDOK}, Case{Qt::Key_Escape, IDCANCEL}}) {
        CCheckPriceDlg confirm(warning);
        QStringList texts;
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            texts = ShownTexts(r.widget);
            if (c.key == Qt::Key_Return)
                SaveScreenshot(r.widget, QStringLiteral("check-price.png"));
            // Keys go to the widget with the focus, as they would from a keyboard. Where no widget
            // has it, the dialog itself receives them.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : r.widget;
            QTest::keyClick(focus, static_cast<Qt::Key>(c.key));
            // No answer from the hook, so the result can only come from the key: Enter has to
            // press Send and Escape has to refuse.
            return std::nullopt;
        });
        EXPECT_EQ(confirm.DoModal(), c.answer) << c.key;
        EXPECT_TRUE(texts.contains(QStringLiteral("Check price")));
        EXPECT_TRUE(texts.contains(warning));
        EXPECT_TRUE(texts.contains(QStringLiteral("Send")));
    }
}

}  // namespace
