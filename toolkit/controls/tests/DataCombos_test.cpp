// The combos bound to a live table over the sandbox: the custom combo's items and the extended
// combo's distinct texts follow the table, the extended combo fills in passes that let typing through,
// and both leave the table's listeners with their windows.
#include "toolkit/tests/FirmNamesSandbox.h"

#include "toolkit/controls/AutoCompleteComboBox.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/FastUniqueComboEx.h"

#include "platform/ui/InputState.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

#include <algorithm>
#include <set>

namespace {

// The custom combo is read through its own GetItems rather than through a Qt widget. The texts
// come back in the control's order, so the tests compare order as well as content.
QStringList ComboItems(const CQuickComboCtrl& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.GetItems().GetSize(); ++i)
        texts << combo.GetItems().GetText(i);
    return texts;
}

// The distinct names in ordinal order.
QStringList Distinct(const QStringList& names)
{
    // The set drops duplicates and sorts by QString's operator<, which compares code units. Upper
    // case therefore comes before lower: "GAMMA", "Gamma", "gamma".
    const std::set<QString> set(names.begin(), names.end());
    return QStringList(set.begin(), set.end());
}

// 250 rows, two rows per name: FIRM000 .. FIRM124.
QStringList ManyNames()
{
    QStringList names;
    // The integer division gives rows 0 and 1 the same name, so the first 100 rows hold only the
    // 50 names FIRM000 to FIRM049. Padding to three digits makes ordinal order the same as numeric
    // order.
    for (int i = 0; i < 250; ++i)
        names << QStringLiteral("FIRM%1").arg(i / 2, 3, 10, QLatin1Char('0'));
    return names;
}

// Gives null when the widget is no QComboBox or the combo is not editable. The callers use the
// result unchecked, so they must create their combos with an edit field, as CBS_DROPDOWN does.
QLineEdit* EditOf(ComboBox& combo)
{
    auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
    return widget ? widget->lineEdit() : nullptr;
}

using DataComboTest = FirmNamesSandbox;

TEST_F(DataComboTest, TheCustomComboListsEachNonEmptyNameOnceAndFollowsTheTable)
{
    // A fatal failure inside Start leaves only Start, so the macro is needed to end the test as
    // well. Without it the lines below would go on to use a table that may not be there.
    ASSERT_NO_FATAL_FAILURE(Start({"BETA", "ALFA", "", "BETA", "gamma", "Gamma"}));
    const std::size_t listenersBefore = table->ListenerCount();
    {
        CAutoCompleteComboBox combo(table.get());
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 170, 32}, &host, 1200));
        // Six rows make four items: the empty name and the second BETA are dropped, while gamma
        // and Gamma both stay. The order is not the ordinal one, which would put Gamma before
        // gamma.
        EXPECT_EQ(ComboItems(combo), (QStringList{"ALFA", "BETA", "gamma", "Gamma"}));
        EXPECT_EQ(table->ListenerCount(), listenersBefore + 1);

        AddRow("DELTA");
        AddRow("ALFA");
        // DELTA alone would not be enough to wait for, because the notice for the second ALFA
        // could still be queued. With the queue empty both rows have been dealt with.
        ASSERT_TRUE(WaitUntil([&] { return ComboItems(combo).contains("DELTA") && PendingPostCount() == 0; }));
        EXPECT_EQ(ComboItems(combo), (QStringList{"ALFA", "BETA", "DELTA", "gamma", "Gamma"}));
        EXPECT_EQ(combo.SendMessage(WM_FE_CONTROLCMD, 7, 0), 0) << "other codes do nothing";

        combo.DestroyWindow();
        EXPECT_EQ(table->ListenerCount(), listenersBefore) << "the entry goes with the window";
        // The window is gone but the combo object still lives. The table reaches 6 + 2 + 1 = 9
        // rows, and delivering the posts afterwards brings out any notice still meant for the
        // destroyed window.
        AddRow("EPSILON");
        ASSERT_TRUE(WaitUntil([&] { return table->GetCount() == 9; }));
        ASSERT_TRUE(DeliverPosts());
    }
    // The combo's destructor has run by now. It must not take away a second listener after
    // DestroyWindow removed the combo's own.
    EXPECT_EQ(table->ListenerCount(), listenersBefore);
}

TEST_F(DataComboTest, TheExtendedComboFillsInPassesThatLetTypingThroughAndEndsWithEachTextOnce)
{
    const QStringList names = ManyNames();
    ASSERT_NO_FATAL_FAILURE(Start(names));
    int asked = 0;
    // The hook reports waiting input each time it is asked, so the fill has to break off and go on
    // later. It is declared before the combo and is therefore destroyed after it.
    ScopedInputStateHook waiting([&] {
        ++asked;
        return true;
    });
    CFastUniqueComboEx combo(table.get());
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{10, 10, 170, 200}, &host, 5084));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ComboTexts(combo), Distinct(names.mid(0, 100))) << "the first pass: 100 rows";

    // Keys between the passes.
    const QString typed = QStringLiteral("FIRM077");
    // Each round sends one key and then lets the event loop run, so letters and posted passes
    // alternate. The loop lasts at least seven rounds, one for each letter of FIRM077, and longer
    // while a post is pending.
    for (int i = 0; PendingPostCount() > 0 || i < typed.size(); ++i) {
        if (i < typed.size())
            QTest::keyClick(EditOf(combo), typed[i].toLatin1());
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(DeliverPosts());
    // A row added starts the list again from the first row, in passes again: the typed text stays
    // although the first of them ends before the text's row.
    AddRow("FIRM077");
    // The table now has 252 rows and ZULU is the last, so a combo that shows it has read to the
    // end. The typed FIRM077 first occurs at row 154, beyond a first pass of 100 rows.
    AddRow("ZULU");
    ASSERT_TRUE(WaitUntil([&] { return ComboTexts(combo).contains("ZULU") && PendingPostCount() == 0; }));

    QStringList all = names;
    all << "FIRM077" << "ZULU";
    EXPECT_EQ(ComboTexts(combo), Distinct(all)) << "each distinct text once, in ordinal order";
    EXPECT_EQ(combo.GetWindowText(), typed) << "the typed text, one of the texts, is kept";
    EXPECT_GE(asked, 3);
}

TEST_F(DataComboTest, WithNoInputWaitingOnePassListsTheWholeTable)
{
    const QStringList names = ManyNames();
    ASSERT_NO_FATAL_FAILURE(Start(names));
    // With no input reported the fill has no cause to stop, so Create itself lists all 125
    // distinct names and leaves no post behind.
    ScopedInputStateHook idle([] { return false; });
    CFastUniqueComboEx combo(table.get());
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{10, 10, 170, 200}, &host, 5084));
    EXPECT_EQ(ComboTexts(combo), Distinct(names));
    EXPECT_EQ(PendingPostCount(), 0u);
    const std::size_t listeners = table->ListenerCount();
    combo.DestroyWindow();
    EXPECT_EQ(table->ListenerCount(), listeners - 1);
}

TEST_F(DataComboTest, TheBackColourPaintsTheEditPart)
{
    ASSERT_NO_FATAL_FAILURE(Start({"ALFA"}));
    CFastUniqueComboEx combo(table.get());
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{10, 10, 170, 200}, &host, 5084));
    host.ShowWindow(SW_SHOW);
    EXPECT_EQ(combo.GetBackColor(), 0xFFFFFFu);
    // The value is a COLORREF, laid out as 0xBBGGRR: 0xFFDDDD is blue FF, green DD and red DD,
    // hence QColor(0xDD, 0xDD, 0xFF) below.
    combo.SetBackColor(0xFFDDDD);
    // Grabbing renders the widget at once, so the palette is looked at after a paint without
    // waiting for the screen.
    combo.GetWidget()->grab();
    EXPECT_EQ(combo.GetWidget()->palette().color(QPalette::Base), QColor(0xDD, 0xDD, 0xFF));
    EXPECT_EQ(combo.GetWidget()->palette().color(QPalette::Text), QColor(0, 0, 0));
}

TEST_F(DataComboTest, TheAutoCompleteComboSuggestsAndAppendsButNotAfterBackspace)
{
    ASSERT_NO_FATAL_FAILURE(Start({"ALF01", "ALF02", "BET01", "alpha"}));
    CFUAutoCompleteCBEx combo(table.get());
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{10, 10, 170, 200}, &host, 5084));
    ASSERT_TRUE(host.ShowActive());
    QLineEdit* edit = EditOf(combo);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("al"));
    EXPECT_EQ(edit->text(), QStringLiteral("alF01")) << "the first item, ALF01, written on";
    EXPECT_EQ(edit->selectedText(), QStringLiteral("F01"));
    QCompleter* completer = combo.GetCompleter();
    ASSERT_NE(completer, nullptr);
    EXPECT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(completer->completionCount(), 3) << "ALF01, ALF02 and alpha begin with al";

    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("al")) << "Backspace takes the added part and adds nothing";
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    // After the "l" the edit holds "alF01" with "F01" selected, so the "p" replaces the selection.
    // "alp" then fits only alpha, and "ha" is added and selected.
    QTest::keyClicks(edit, QStringLiteral("lp"));
    EXPECT_EQ(edit->text(), QStringLiteral("alpha"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ha"));
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("alpx"));
    EXPECT_FALSE(completer->popup()->isVisible()) << "nothing begins with alpx";
}

TEST_F(DataComboTest, TextsThatDifferOnlyInCaseStayApartWhenTheUserConfirms)
{
    ASSERT_NO_FATAL_FAILURE(Start({"GAMMA", "Gamma", "gamma"}));
    CFastUniqueComboEx plain(table.get());
    CFUAutoCompleteCBEx completing(table.get());
    ASSERT_TRUE(plain.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{10, 10, 170, 200}, &host, 5084));
    ASSERT_TRUE(completing.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{10, 40, 170, 230}, &host, 5085));
    ASSERT_TRUE(host.ShowActive());
    // The casts give both pointers the base type, which the initializer list needs to deduce one
    // element type.
    for (CFastUniqueComboEx* combo : {static_cast<CFastUniqueComboEx*>(&plain), static_cast<CFastUniqueComboEx*>(&completing)}) {
        EXPECT_EQ(ComboTexts(*combo), (QStringList{"GAMMA", "Gamma", "gamma"}));
        // The list starts with GAMMA, so a lookup that ignored case would turn the typed "gamma"
        // into GAMMA on Enter.
        for (const char* typed : {"gamma", "Gamma", "GAMMA"}) {
            QLineEdit* edit = EditOf(*combo);
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            // Moves the cursor to the end and drops the selection that the completion may have
            // left.
            edit->end(false);
            // Enter with the suggestions closed: the combo itself looks the text up.
            if (combo == &completing)
                completing.GetCompleter()->popup()->hide();
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(combo->GetWindowText(), QString::fromLatin1(typed)) << combo->GetDlgCtrlID() << " " << typed;
            if (combo->GetCurSel() >= 0) {
                EXPECT_EQ(combo->GetLBText(combo->GetCurSel()), QString::fromLatin1(typed)) << typed;
            }
        }
    }
}

}  // namespace
