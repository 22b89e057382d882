// The memo combo over the input history: saving what was sent, completion while typing, Delete of a
// remembered text, the drop-down filled from the history, and the stores written by the shutdown's
// call through the one profile writer, so that a failed write is known before the user is told.
#include "toolkit/tests/ControlHost.h"

#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"

#include "platform/os/Profile.h"
#include "tables/ValueText.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace {

// The application's settings file in the test's folder, written through the profile writer, and a
// memo combo on a host window. Each test uses a history section of its own: the stores live as long
// as the program.
class AutoCmpltComboTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        profile = app_->m_pszProfileName;
        SetTableServices(&services);
        GetProfileWriter().Reset(profile);
        ASSERT_FALSE(GetProfileWriter().IsFailed());
        ASSERT_TRUE(host.CreateHost());
        ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 200, 160}, &host, 5142));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        GetProfileWriter().Reset({});
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }
    QLineEdit* Edit() { return qobject_cast<QComboBox*>(combo.GetWidget())->lineEdit(); }
    void Type(const QString& text)
    {
        combo.SetWindowText(QString());
        QTest::keyClicks(Edit(), text);
    }
    std::string Read(const char* section, const char* key)
    {
        return GetPrivateProfileString(section, key, "-", profile.toStdString());
    }

    QString profile;
    CToolkitTableServices services;
    ControlHost host;
    CAutoCmpltCombo combo;
};

TEST_F(AutoCmpltComboTest, SavesTheTextAsTypedButNeverABlankOne)
{
    CInputHistory& history = OpenInputHistory("MemoSave");
    combo.SetHistory(&history);
    const struct {
        const char* text;
        bool saved;
    } cases[] = {{"", false}, {"   ", false}, {" swap ALF01 ", true}, {"roll", true}};
    for (const auto& c : cases) {
        combo.SetWindowText(QString::fromLatin1(c.text));
        const int index = combo.SaveToHistory();
        EXPECT_EQ(index >= 0, c.saved) << "'" << c.text << "'";
        if (c.saved) {
            EXPECT_EQ(combo.GetLBText(index), QString::fromLatin1(c.text));
        }
    }
    EXPECT_EQ(history.Items(), (QStringList{"roll", " swap ALF01 "})) << "most recent first, blanks kept";

    CAutoCmpltCombo without;
    ASSERT_TRUE(without.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{10, 40, 200, 160}, &host, 5143));
    without.SetWindowText(QStringLiteral("no history"));
    EXPECT_EQ(without.SaveToHistory(), 0) << "onto the list alone";
    EXPECT_EQ(history.Items().size(), 2);
}

TEST_F(AutoCmpltComboTest, TypingCompletesWithTheRestSelectedAndBackspaceDoesNotCompleteAgain)
{
    for (const char* text : {"hedge BET01", "swap ALF01", "Swap roll"})
        combo.AddString(QString::fromLatin1(text));
    Type(QStringLiteral("sw"));
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("swap ALF01"));
    EXPECT_EQ(Edit()->selectedText(), QStringLiteral("ap ALF01"));
    QTest::keyClick(Edit(), Qt::Key_Backspace);
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("sw")) << "the selection goes, nothing is completed";
    EXPECT_FALSE(Edit()->hasSelectedText());
    QTest::keyClick(Edit(), Qt::Key_A);
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("swap ALF01")) << "the next key completes again";

    Type(QStringLiteral("SWAP R"));
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("Swap roll")) << "case ignored, the item's text shown";
    Type(QStringLiteral("fx"));
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("fx")) << "no item: the text as typed";
    EXPECT_EQ(Edit()->cursorPosition(), 2);

    // An edit inside the text keeps its own selection.
    Type(QStringLiteral("hedge"));
    ASSERT_EQ(combo.GetWindowText(), QStringLiteral("hedge BET01"));
    Edit()->setCursorPosition(2);
    QTest::keyClick(Edit(), Qt::Key_X);
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("hexdge BET01"));
    EXPECT_EQ(Edit()->cursorPosition(), 3);
    EXPECT_FALSE(Edit()->hasSelectedText());
}

TEST_F(AutoCmpltComboTest, DeleteOnASelectedItemForgetsItAndTheDropDownShowsTheHistory)
{
    CInputHistory& history = OpenInputHistory("MemoDelete");
    for (const char* text : {"oldest", "middle", "newest"})
        history.Add(QString::fromLatin1(text));
    combo.SetHistory(&history);
    ASSERT_TRUE(host.ShowActive());
    combo.SetFocus();
    combo.SetWindowText(QStringLiteral("typed"));
    combo.ShowDropDown(TRUE);
    EXPECT_EQ(ComboTexts(combo), (QStringList{"newest", "middle", "oldest"}));
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("typed")) << "the text stays";
    combo.ShowDropDown(FALSE);

    combo.SetCurSel(1);
    QTest::keyClick(Edit(), Qt::Key_Delete);
    EXPECT_EQ(ComboTexts(combo), (QStringList{"newest", "oldest"}));
    EXPECT_EQ(history.Items(), (QStringList{"newest", "oldest"}));

    combo.SetWindowText(QStringLiteral("not an item"));
    QTest::keyClick(Edit(), Qt::Key_Delete);
    EXPECT_EQ(history.Items(), (QStringList{"newest", "oldest"})) << "nothing selected, nothing forgotten";
}

TEST_F(AutoCmpltComboTest, TheShutdownsCallWritesTheStoresAndAFailedWriteIsKnownBeforeTheWarning)
{
    CInputHistory& history = OpenInputHistory("MemoShutdown");
    combo.SetHistory(&history);
    for (const char* text : {"first", "second", "last"}) {
        combo.SetWindowText(QString::fromLatin1(text));
        combo.SaveToHistory();
    }
    EXPECT_EQ(Read("MemoShutdown", "ActCapacity"), "-") << "nothing is written while the program runs";
    SaveInputHistories();
    EXPECT_EQ(Read("MemoShutdown", "MaxCapacity"), "12");
    EXPECT_EQ(Read("MemoShutdown", "ActCapacity"), "3");
    EXPECT_EQ(Read("MemoShutdown", "Value0"), "last");
    EXPECT_EQ(Read("MemoShutdown", "Value2"), "first");
    EXPECT_FALSE(GetProfileWriter().IsFailed());

    // The settings file cannot be written any more: the shutdown's warning, which asks the writer
    // after this call, has a failure to report.
    history.Add(QStringLiteral("after"));
    ASSERT_TRUE(QFile::remove(profile));
    ASSERT_TRUE(QDir().mkpath(profile));
    SaveInputHistories();
    EXPECT_TRUE(GetProfileWriter().IsFailed());
    EXPECT_FALSE(GetProfileWriter().IsWarned());
}

}  // namespace
