// The Column Settings dialog, driven offscreen by control id: fixed columns, moves, widths in
// characters, OK and Cancel; its screenshot for the docs.
#include "toolkit/tests/ColSettingsSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>

#include <functional>
#include <vector>

namespace {

// One dialog item with the values that AddItem takes and GetItem gives back, so a whole list can
// be compared at once. A width is in pixels, with -1 standing for best fit; an alignment of 1 is
// what the centre button stores and 2 is what the right button shows.
struct ItemState {
    QString name;
    QString caption;
    bool checked;
    int width;
    int alignment;
    friend bool operator==(const ItemState&, const ItemState&) = default;
    // Lets gtest print the items when a comparison fails. The caption takes part in the equality
    // but is not printed.
    friend std::ostream& operator<<(std::ostream& out, const ItemState& s)
    {
        return out << s.name.toStdString() << " " << s.checked << " " << s.width << " " << s.alignment;
    }
};

// An order list's columns as a header with a fixed first column gives them: the shown ones first.
const std::vector<ItemState> kOrderColumns = {
    {"Instr", "Instr", true, 70, 0}, {"Bid", "Bid", true, 100, 2}, {"Ask", "Ask", true, -1, 2},
    {"Moment", "Moment", false, 119, 0},
};

// At most the item at index 0 is made fixed, and only while fixedFirst is true; tests that select,
// move or resize the first item pass false.
void AddItems(CColSettingsDlg& dialog, const std::vector<ItemState>& items, bool fixedFirst = true)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ItemState& s = items[i];
        dialog.AddItem(s.name, s.caption, s.checked, s.width, s.alignment, fixedFirst && i == 0);
    }
}

// GetItem fills the same ItemState on every pass and returns false past the last index, which ends
// the loop. Called after DoModal, it shows what the dialog kept: the edits after OK, the old
// values after Cancel.
std::vector<ItemState> Items(const CColSettingsDlg& dialog)
{
    std::vector<ItemState> items;
    ItemState s;
    for (int i = 0; dialog.GetItem(i, s.name, s.caption, s.checked, s.width, s.alignment); ++i)
        items.push_back(s);
    return items;
}

// Runs the dialog; the driver presses the buttons that end it.
int RunDialog(CColSettingsDlg& dialog, const std::function<void(Hand&)>& drive)
{
    // The hook answers nullopt in both branches, so it never supplies the result itself: the value
    // returned by DoModal comes from the button that the driver pressed. Any request other than
    // this dialog is left alone, including one raised while the driver is at work.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_COLUMN_SETTINGS))
            return std::nullopt;
        Hand hand{dialog};
        drive(hand);
        return std::nullopt;
    });
    return static_cast<int>(dialog.DoModal());
}

using ColumnSettings = LanguageFileTest;

// Check gives 2 for the fixed item, 1 for a checked and 0 for an unchecked one. The fixed state
// must survive every input route, and it also acts as a barrier: the item below it may go down but
// not up.
TEST_F(ColumnSettings, AFixedItemCannotBeUncheckedHiddenOrMovedAndNothingMovesAcrossIt)
{
    CColSettingsDlg dialog;
    AddItems(dialog, kOrderColumns);
    dialog.SetCharUnit(7);
    const int result = RunDialog(dialog, [](Hand& hand) {
        EXPECT_EQ(hand.Lines(), QStringLiteral("Instr,Bid,Ask,Moment"));
        EXPECT_EQ(hand.Check(0), 2);
        EXPECT_EQ(hand.Check(3), 0);
        EXPECT_EQ(hand.Selected(), 0);
        for (int id : {IDC_SHOW_COLUMN, IDC_HIDE_COLUMN, IDC_MOVE_UP, IDC_MOVE_DOWN})
            EXPECT_FALSE(hand.Enabled(id)) << id;
        // Mouse, keyboard and commands are tried in turn. The two commands are issued while their
        // buttons are disabled, so the dialog has to refuse them by itself and not lean on the
        // disabled state.
        hand.ClickBox(0);
        EXPECT_EQ(hand.Check(0), 2) << "a click only selects it";
        hand.DoubleClickBox(0);
        QTest::keyClick(hand.List(), Qt::Key_Space);
        hand.Command(IDC_HIDE_COLUMN);
        hand.Command(IDC_MOVE_DOWN);
        EXPECT_EQ(hand.Check(0), 2);
        EXPECT_EQ(hand.Lines(), QStringLiteral("Instr,Bid,Ask,Moment"));

        // Bid is an ordinary item, yet its only neighbour above is fixed, so Move Up stays
        // disabled and its command changes nothing, while Move Down and Hide are open to it.
        hand.ClickText(1);
        EXPECT_EQ(hand.Selected(), 1);
        EXPECT_FALSE(hand.Enabled(IDC_MOVE_UP)) << "Bid cannot pass the fixed Instr";
        EXPECT_TRUE(hand.Enabled(IDC_MOVE_DOWN));
        EXPECT_TRUE(hand.Enabled(IDC_HIDE_COLUMN));
        EXPECT_FALSE(hand.Enabled(IDC_SHOW_COLUMN));
        hand.Command(IDC_MOVE_UP);
        EXPECT_EQ(hand.Lines(), QStringLiteral("Instr,Bid,Ask,Moment"));

        // Other items go between checked and unchecked only; a double click acts as one click.
        hand.ClickBox(3);
        EXPECT_EQ(hand.Check(3), 1);
        hand.ClickBox(3);
        EXPECT_EQ(hand.Check(3), 0);
        // Ask starts at 1. One click takes it to 0; were the double click counted as two, it would
        // be back at 1.
        hand.DoubleClickBox(2);
        EXPECT_EQ(hand.Check(2), 0);
        hand.Press(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // The fixed state 2 comes back from GetItem as plain checked, and the order is the one the
    // items were added in.
    const std::vector<ItemState> items = Items(dialog);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[0].name, QStringLiteral("Instr"));
    EXPECT_FALSE(items[2].checked) << "Ask unchecked by its box";
    EXPECT_FALSE(items[3].checked);
}

// With no fixed item the ends of the list are the only limits to a move. An item travels with its
// name, check, width and alignment, and the selection follows it to its new line.
TEST_F(ColumnSettings, MovesAnItemWithItsCheckAndLoadsItsStoredValues)
{
    CColSettingsDlg dialog;
    AddItems(dialog, kOrderColumns, false);
    dialog.SetCharUnit(7);
    const int result = RunDialog(dialog, [](Hand& hand) {
        hand.ClickText(3);
        EXPECT_TRUE(hand.Enabled(IDC_MOVE_UP));
        EXPECT_FALSE(hand.Enabled(IDC_MOVE_DOWN)) << "the last item";
        hand.TypeWidth(QStringLiteral("30"));  // not stored: the move loads the stored width
        hand.Press(IDC_MOVE_UP);
        EXPECT_EQ(hand.Lines(), QStringLiteral("Instr,Bid,Moment,Ask"));
        EXPECT_EQ(hand.Selected(), 2);
        EXPECT_EQ(hand.Check(2), 0);
        EXPECT_EQ(hand.Check(3), 1);
        // Moment still has its 119 pixels, and 119 / 7 = 17. Had the typed 30 been stored by the
        // move, the width would be 210 pixels and the final comparison would fail.
        EXPECT_EQ(hand.WidthText(), QStringLiteral("17"));
        EXPECT_TRUE(hand.Enabled(IDC_MOVE_DOWN));
        hand.Press(IDC_SHOW_COLUMN);
        EXPECT_EQ(hand.Check(2), 1);
        EXPECT_FALSE(hand.Enabled(IDC_SHOW_COLUMN));
        EXPECT_TRUE(hand.Enabled(IDC_HIDE_COLUMN));
        hand.ClickText(0);
        hand.Press(IDC_MOVE_UP);
        EXPECT_EQ(hand.Lines(), QStringLiteral("Instr,Bid,Moment,Ask")) << "the first item does not move up";
        hand.Press(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Items(dialog), (std::vector<ItemState>{{"Instr", "Instr", true, 70, 0},
                                                     {"Bid", "Bid", true, 100, 2},
                                                     {"Moment", "Moment", true, 119, 0},
                                                     {"Ask", "Ask", true, -1, 2}}));
}

// The width is checked when the selection is about to leave the item and again on OK. A refusal
// shows a box, keeps the selection and leaves the typed text in place, so the user can correct it.
// 1.9 and 1025 lie just outside the two limits.
TEST_F(ColumnSettings, AnEmptyOrOutOfRangeWidthKeepsTheItemSelected)
{
    const struct {
        const char* text;
        const char* box;
    } cases[] = {
        {"", "Please enter a number."},
        {"abc", "Please enter a number."},
        {"1.9", "Please enter a number between 2 and 1024."},
        {"1025", "Please enter a number between 2 and 1024."},
    };
    for (const auto& c : cases) {
        // The recorder is made anew for each case, so the count of two below belongs to that case
        // alone.
        BoxRecorder boxes;
        CColSettingsDlg dialog;
        AddItems(dialog, kOrderColumns, false);
        dialog.SetCharUnit(7);
        const int result = RunDialog(dialog, [&](Hand& hand) {
            hand.TypeWidth(QString::fromLatin1(c.text));
            hand.ClickText(2);
            EXPECT_EQ(hand.Selected(), 0) << c.text;
            EXPECT_EQ(hand.WidthText(), QString::fromLatin1(c.text));
            hand.Press(IDOK);
            EXPECT_EQ(hand.Selected(), 0) << "OK refuses it too";
            // OK was refused and the dialog is still running, so the driver can go on. 12
            // characters at 7 pixels are the 84 pixels expected for Instr at the end.
            hand.TypeWidth(QStringLiteral("12"));
            hand.ClickText(2);
            EXPECT_EQ(hand.Selected(), 2) << "a valid width lets the selection move";
            EXPECT_TRUE(hand.Checked(IDC_WIDTH_BESTFIT));
            // Ask is at best fit here, so the same bad text is not looked at: the selection moves
            // on, and the item keeps its -1.
            hand.TypeWidth(QString::fromLatin1(c.text));
            hand.ClickText(1);
            EXPECT_EQ(hand.Selected(), 1) << "best fit does not read the width";
            hand.Press(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // One box comes from the refused click and one from the refused OK. A third would mean
        // that the width was also read under best fit.
        ASSERT_EQ(boxes.boxes.size(), 2u) << c.text;
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(c.box));
        EXPECT_EQ(Items(dialog)[0].width, 84);
        EXPECT_EQ(Items(dialog)[2].width, -1);
    }
}

// Display divides the pixels by the unit and rounds to two decimals; storing multiplies and goes
// back to whole pixels. The round trip must not drift: 100 / 7 shows as 14.29, and 14.29 * 7 =
// 100.03 is stored as 100 again.
TEST_F(ColumnSettings, WidthsAreShownInCharactersOfTheUnitAndStoredInPixels)
{
    CColSettingsDlg dialog;
    AddItems(dialog, kOrderColumns, false);
    dialog.SetCharUnit(7);
    const int result = RunDialog(dialog, [](Hand& hand) {
        EXPECT_EQ(hand.WidthText(), QStringLiteral("10"));
        hand.ClickText(1);
        EXPECT_EQ(hand.WidthText(), QStringLiteral("14.29")) << "100 pixels at 7 a character";
        EXPECT_TRUE(hand.Checked(IDC_WIDTH_SPECIFIC));
        EXPECT_TRUE(hand.Checked(IDC_ALIGN_RIGHT));
        hand.TypeWidth(QStringLiteral("14.29"));
        hand.ClickText(2);
        EXPECT_TRUE(hand.Checked(IDC_WIDTH_BESTFIT));
        EXPECT_EQ(hand.WidthText(), QStringLiteral("0"));
        // Leaving best fit needs the specific choice as well as a number. Ask then goes from -1 to
        // 20 * 7 = 140 pixels, and its alignment from 2 to 1.
        hand.Press(IDC_WIDTH_SPECIFIC);
        hand.TypeWidth(QStringLiteral("20"));
        hand.Press(IDC_ALIGN_CENTER);
        hand.ClickText(3);
        hand.Press(IDC_WIDTH_BESTFIT);
        hand.Press(IDOK);  // stores the item being edited
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Items(dialog), (std::vector<ItemState>{{"Instr", "Instr", true, 70, 0},
                                                     {"Bid", "Bid", true, 100, 2},
                                                     {"Ask", "Ask", true, 140, 1},
                                                     {"Moment", "Moment", false, -1, 0}}));
}

// The edits include a valid width that the change of selection accepts, a hidden column and a
// move, so Cancel has to drop changes already taken in while the dialog ran, not just the text in
// the edit field.
TEST_F(ColumnSettings, CancelChangesNothing)
{
    CColSettingsDlg dialog;
    AddItems(dialog, kOrderColumns);
    dialog.SetCharUnit(0);  // no unit of its own: one pixel a character
    const int result = RunDialog(dialog, [](Hand& hand) {
        EXPECT_EQ(hand.WidthText(), QStringLiteral("70"));
        hand.TypeWidth(QStringLiteral("9"));
        hand.ClickText(1);
        hand.Press(IDC_HIDE_COLUMN);
        hand.Press(IDC_MOVE_DOWN);
        hand.Press(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Items(dialog), kOrderColumns);
    QString name;
    QString caption;
    bool checked = false;
    int width = 0;
    int alignment = 0;
    // The valid indexes run from 0 to 3; the count itself and a negative index are both refused.
    // The Items helper relies on the first of these to stop.
    EXPECT_FALSE(dialog.GetItem(4, name, caption, checked, width, alignment));
    EXPECT_FALSE(dialog.GetItem(-1, name, caption, checked, width, alignment));
}

TEST_F(ColumnSettings, IsLocalisedAndShownForTheDocs)
{
    // The language section is named by language code and dialog id, and its keys by control id.
    // The language is a global, so it is set back to ENG before the second dialog, whose English
    // texts are checked.
    WriteLanguageFile("[RUS:IDD_COLUMN_SETTINGS]\nCAPTION=Nastroika stolbtsov\nIDC_MOVE_UP=Vverkh\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    CColSettingsDlg russian;
    AddItems(russian, kOrderColumns);
    RunDialog(russian, [](Hand& hand) {
        EXPECT_EQ(hand.dialog.GetWindowText(), QStringLiteral("Nastroika stolbtsov"));
        EXPECT_EQ(hand.dialog.GetDlgItemText(IDC_MOVE_UP), QStringLiteral("Vverkh"));
        hand.Press(IDCANCEL);
    });
    CurrentLanguageCode = QStringLiteral("ENG");

    CColSettingsDlg dialog;
    AddItems(dialog, {{"Instr", "Instr", true, 70, 0}, {"Bid", "Bid", true, 100, 2}, {"Ask", "Ask", true, 100, 2},
                      {"Last", "Last", true, 84, 2}, {"Moment", "Moment", false, 119, 0}, {"Volume", "Volume", false, -1, 2},
                      {"Spread", "Spread", false, 63, 2}});
    dialog.SetCharUnit(7);
    RunDialog(dialog, [](Hand& hand) {
        EXPECT_EQ(hand.dialog.GetWindowText(), QStringLiteral("Column Settings"));
        EXPECT_EQ(hand.dialog.GetDlgItemText(IDC_COLUMNS_HINT),
                  QStringLiteral("Check the columns that you would like to make visible in this folder. Use the Move "
                                 "Up and Move Down buttons to reorder the columns."));
        // Bid is selected before the picture is taken so that the width field shows 100 / 7 =
        // 14.29 and the right alignment is set, as the checks after it expect.
        hand.ClickText(1);
        SaveScreenshot(hand.dialog.GetWidget(), QStringLiteral("column-settings.png"));
        // The picture: every column in its line, shown ones first, Bid chosen with its width and alignment.
        const QStringList shown = ShownTexts(hand.dialog.GetWidget());
        for (const char* text : {"Column Settings", "Instr", "Bid", "Ask", "Last", "Moment", "Volume", "Spread", "Move Up",
                                 "Best fit", "14.29"})
            EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
        EXPECT_TRUE(hand.Checked(IDC_ALIGN_RIGHT));
        hand.Press(IDCANCEL);
    });
}

}  // namespace
