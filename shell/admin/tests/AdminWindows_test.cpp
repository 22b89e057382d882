// The administrator pages over the sandbox exchange: the Registry page and its workbook export, the
// workstations page and its per-column filter strip, the information page.
#include "shell/admin/InfoWnd.h"
#include "shell/admin/RegistryWnd.h"
#include "shell/admin/WksWnd.h"
#include "shell/tests/AdminPageTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/output/ExcelCellNames.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ListOutputSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/XlsxReader.h"

#include "platform/ui/post/PrivateMessages.h"
#include "tables/WholeTable.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using AdminPages = AdminPageTest;

// --- Registry

class RegistryPage : public AdminPages {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the page is built over its registry; TearDown
        // undoes the two in the opposite order.
        AdminPages::SetUp();
        page = std::make_unique<CRegistryWnd>(registry);
        CreatePage(*page, "Registry");
        // Rows arrive after the page is created, so each test waits for at least 37 of them. A
        // fatal failure here keeps the test body from running.
        ASSERT_TRUE(WaitUntil([&] { return Data()->RecordCount() >= 37; })) << Data()->RecordCount();
    }
    void TearDown() override
    {
        page.reset();
        AdminPages::TearDown();
    }
    CRegistryDataObject* Data() { return page->GetListComposite().GetDataObject(); }
    CRegistryListWnd& List() { return page->GetListComposite().GetListWindow(); }
    // The trader right-clicks the list and picks "Export"; the export runs once the chosen command arrives.
    void ExportFromTheListsMenu(const std::function<bool()>& done)
    {
        // The click lands half a row height below the top of the list, inside its first row. The
        // command to choose is passed along with it, and the result is tested as null for the case
        // where no menu appeared.
        const auto menu = user_input::RightClick(List().GetClientWidget(), QPoint(20, List().GetRowHeight() / 2),
                                                 UINT(ID_GRIDEXPORT));
        // A fatal assertion in a helper leaves only the helper: the calling test carries on with
        // its own checks afterwards.
        ASSERT_TRUE(menu && menu->Enabled(ID_GRIDEXPORT)) << "Export offered: " << (menu ? menu->Text() : "no menu");
        // The condition should become true on failure as well as on success where both can happen;
        // otherwise a failed export shows up only as a timeout.
        ASSERT_TRUE(WaitUntil(done));
        PumpPosts();
    }

    std::unique_ptr<CRegistryWnd> page;
};

TEST_F(RegistryPage, IsThePagesListOverItsOwnLiveTableWithItsCommandCaptionAndKey)
{
    EXPECT_EQ(page->GetListWnd(), &List());
    EXPECT_EQ(page->GetListComposite().GetDlgCtrlID(), 1000);
    EXPECT_EQ(page->GetNewWindowCommand(), ID_WINDOW_REGISTRY);
    EXPECT_EQ(page->GetNewWindowText(), QStringLiteral("Registry"));
    EXPECT_EQ(page->QuerySettingsKey(), QStringLiteral("CRegistryWnd"));
    EXPECT_GT(Data()->RecordCount(), 20);
    // GetCount is the number of rows on display, while RecordCount counts the records. With the
    // groups closed only their headers are on display, so the count equals the number of groups.
    EXPECT_EQ(Data()->Groups().size() + 0u, static_cast<std::size_t>(Data()->GetCount())) << "groups start collapsed";
    const RECT client = page->GetClientRect();
    RECT list = page->GetListComposite().GetClientRect();
    // Only the widths are compared; the height is not checked here.
    EXPECT_EQ(list.right - list.left, client.right - client.left) << "the composite fills the page";
}

// Rows with nothing in them (no section, item name or value) take no worksheet row; the written rows
// follow each other from row 2, group headers included.
TEST_F(RegistryPage, ExportSkipsRowsWithoutSectionNameOrValueAndNumbersTheRestWithoutGaps)
{
    // The area is not one of the three fields that decide whether a row is written, so "X" does
    // not save this record from being skipped.
    Insert("Registry", {{"section", ""}, {"item_name", ""}, {"item_value", ""}, {"area", "X"}});
    // The counterpart: a value alone is enough for a row to be written, with its section and name
    // left blank.
    Insert("Registry", {{"section", ""}, {"item_name", ""}, {"item_value", "kept"}, {"area", " "}});
    // The inserts reach the page through the live table, so the test waits for them. Both have an
    // empty section, and the count must be exactly 2, which also means that no other record lacks
    // one.
    ASSERT_TRUE(WaitUntil([&] {
        int empty = 0;
        for (const CRegistryItem& item : Data()->Rows())
            empty += item.section.isEmpty();
        return empty == 2;
    }));
    // Opens the groups so that records are on display as well as headers. The row count is taken
    // afterwards because it depends on which groups are open.
    Data()->ExpandAll(false);
    const int shown = Data()->GetCount();
    // What should be written, in display order.
    QStringList expected;
    for (int row = 0; row < shown; ++row) {
        // GetCellText takes only a column, so the display row has to be selected first. Headers go
        // through the same reading as records and count as written when they have text.
        ASSERT_TRUE(Data()->SelectItem(row));
        QString section, name, value;
        Data()->GetCellText(0, section);
        Data()->GetCellText(1, name);
        Data()->GetCellText(2, value);
        if (!section.isEmpty() || !name.isEmpty() || !value.isEmpty())
            expected << section + u'|' + name + u'|' + value;
    }
    // Without a blank row on display, the comparison further down would pass even if the export
    // skipped nothing.
    ASSERT_LT(expected.size(), shown) << "the empty record is shown but not written";
    ASSERT_TRUE(expected.contains(QStringLiteral("||kept")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Registry.xlsx"));
    // Supplies the path for the export's file dialog and collects the message boxes, so it must be
    // in place before the export starts.
    list_output_test::DialogAnswers answers(path);
    // Ends on either outcome, the file or a box, so that a failed save is reported at once by the
    // next check.
    ExportFromTheListsMenu([&] { return QFileInfo::exists(path) || !answers.boxes.empty(); });
    EXPECT_TRUE(answers.boxes.empty());
    const xlsx_test::Worksheet sheet = xlsx_test::ReadFirstWorksheet(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    const CSizeInfoBase& layout = *List().GetSizeInfo();
    // The worksheet follows the list's column order, which need not be the field order. The ids 0,
    // 1 and 2 are therefore looked up in the layout, and -1 stays for a field that has no column.
    int section = -1, name = -1, value = -1;
    for (int column = 0; column < layout.GetColumnCount(); ++column) {
        const int id = layout.GetColumnId(column);
        if (id == 0)
            section = column;
        else if (id == 1)
            name = column;
        else if (id == 2)
            value = column;
        // Row 1 holds the captions, which is why the data is read from row 2 on.
        EXPECT_EQ(sheet.Text(ExcelColumnName(column) + u'1'), layout.GetCaption(column));
    }
    ASSERT_GE(section, 0);
    QStringList written;
    // A field without a column reads as empty, so no cell name is ever made from -1.
    const auto cell = [&](int column, int row) {
        return column >= 0 ? sheet.Text(ExcelColumnName(column) + QString::number(row)) : QString();
    };
    // With n expected rows the data takes rows 2 to n + 1: three rows would fill 2, 3 and 4. A gap
    // would show up here as "||" in the wrong place.
    for (int row = 2; row < expected.size() + 2; ++row)
        written << cell(section, row) + u'|' + cell(name, row) + u'|' + cell(value, row);
    // The row after the last expected one must have no cell in any column, which catches surplus
    // rows that the loop above does not read.
    for (int column = 0; column < layout.GetColumnCount(); ++column)
        EXPECT_FALSE(sheet.cells.contains(ExcelColumnName(column) + QString::number(expected.size() + 2))) << column;
    // Joining the rows compares content and order in one step, and a failure prints both lists
    // whole.
    EXPECT_EQ(written.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(RegistryPage, ExportStopsWithABoxWhenTheWorkbookCannotBeSaved)
{
    QTemporaryDir dir;
    // The folder "gone" is never created inside the temporary directory, so the path is well
    // formed but nothing can be saved there.
    const QString path = dir.filePath(QStringLiteral("gone/Registry.xlsx"));
    list_output_test::DialogAnswers answers(path);
    ExportFromTheListsMenu([&] { return !answers.boxes.empty(); });
    EXPECT_EQ(answers.boxes.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(RegistryPage, Screenshot)
{
    auto colors = std::make_unique<CAppColorTable>();
    // The global is a bare pointer to a table owned by this test. It is set before the colours are
    // loaded and cleared before the table is destroyed at the end of the scope.
    g_pAppColorTable = colors.get();
    Data()->LoadColors();
    Data()->ExpandAll(false);
    List().SetFocusRow(1, FALSE);
    Screenshot(*page, List(), QStringLiteral("admin-registry.png"));
    g_pAppColorTable = nullptr;
}

// --- Wks

class WksPage : public AdminPages {
protected:
    void SetUp() override
    {
        AdminPages::SetUp();
        page = std::make_unique<CWksWnd>(registry);
        CreatePage(*page, "Wks");
        ASSERT_TRUE(WaitUntil([&] { return Listed().size() == 4; })) << Listed().join(u',').toStdString();
    }
    void TearDown() override
    {
        page.reset();
        AdminPages::TearDown();
    }
    // Reads the rows the data object currently holds, so a filter shows up here as missing names.
    // Sorting makes the result independent of the table's order; expected lists must be
    // alphabetical.
    QStringList Listed()
    {
        QStringList names;
        for (const CWorkstationItem& item : page->GetListComposite().GetDataObject()->Rows())
            names << item.name;
        names.sort();
        return names;
    }
    QLineEdit* Edit(int i)
    {
        return qobject_cast<QLineEdit*>(page->GetFilterStrip().GetDlgItem(CWksFilterDlg::kEditIds[i])->GetWidget());
    }
    // Types the five texts as the user does, then fires the strip's typing timer.
    void TypeFilter(const QStringList& texts)
    {
        // QStringList::value gives an empty string past the end, so {"alfa"} fills the first edit
        // and empties the other four, and {} empties all five.
        for (int i = 0; i < CWksFilterDlg::kEditCount; ++i) {
            // Key clicks add to the text already there, so the text of an earlier case has to go
            // first.
            Edit(i)->clear();
            QTest::keyClicks(Edit(i), texts.value(i));
        }
        // The timer message is sent directly instead of waiting for the delay. SendMessage returns
        // after it has been handled, so callers can check the list straight away.
        page->GetFilterStrip().SendMessage(WM_TIMER, CWksFilterDlg::kTypingTimer);
    }
    // Edit i's horizontal extent in the page's client coordinates, and its column's.
    std::pair<int, int> EditExtent(int i)
    {
        Window* edit = page->GetFilterStrip().GetDlgItem(CWksFilterDlg::kEditIds[i]);
        RECT r{};
        edit->GetWindowRect(&r);
        page->ScreenToClient(&r);
        return {r.left, r.right};
    }
    // Looks the column up by its definition id, because its position changes when a column before
    // it is hidden. A column that is not in the layout gives {-1, -1}.
    std::pair<int, int> ColumnExtent(int definition)
    {
        const CSizeInfoEx& layout = *page->GetListComposite().GetSizeInfo();
        for (int column = 0; column < layout.GetColumnCount(); ++column)
            if (layout.GetColumnId(column) == definition) {
                RECT r = layout.GetColumnRect(column);
                // The layout's rectangle is relative to the composite. Going through screen
                // coordinates brings it into the page's, where it can be compared with EditExtent.
                page->GetListComposite().ClientToScreen(&r);
                page->ScreenToClient(&r);
                return {r.left, r.right};
            }
        return {-1, -1};
    }

    std::unique_ptr<CWksWnd> page;
};

TEST_F(WksPage, IsThePagesListWithItsCommandCaptionKeyAndDoubleClickCommand)
{
    EXPECT_EQ(page->GetListWnd(), &page->GetListComposite().GetListWindow());
    EXPECT_EQ(page->GetListComposite().GetDlgCtrlID(), 1000);
    EXPECT_EQ(page->GetNewWindowCommand(), ID_WINDOW_WKS);
    EXPECT_EQ(page->GetNewWindowText(), QStringLiteral("Wks"));
    EXPECT_EQ(page->QuerySettingsKey(), QStringLiteral("CWksWnd"));
    EXPECT_EQ(page->GetListComposite().GetDataObject()->GetDefaultCommand(), 5318);
}

// Each field is matched on its own and without regard to case; all non-empty fields must match.
TEST_F(WksPage, TheFiveEditsFilterTheirOwnFieldsWithoutRegardToCase)
{
    // The cases run one after another on the same page, so each must fully replace the filter
    // before it. "alfa" alone lists admin and trader1; adding "Tr" and the other fields leaves
    // trader1. The last case, with no texts, must bring all four back.
    const struct {
        QStringList texts;
        QStringList listed;
    } cases[] = {
        {{"alfa"}, {"admin", "trader1"}},
        {{"", "ADMIN"}, {"admin"}},
        {{"", "", "a"}, {"admin"}},
        {{"", "", "", "1.0"}, {"admin", "trader1", "trader2", "trader3"}},
        {{"", "", "", "", "1"}, {"trader2"}},
        {{"beta", "", "", "", "0"}, {}},
        {{"Al", "Tr", "t", "1.0.0", "0"}, {"trader1"}},
        {{"gamma", "trader1"}, {}},
        {{}, {"admin", "trader1", "trader2", "trader3"}},
    };
    for (const auto& c : cases) {
        TypeFilter(c.texts);
        EXPECT_EQ(Listed(), c.listed) << c.texts.join(u';').toStdString();
    }
}

TEST_F(WksPage, TypingWaitsForTheTimerWhichSendsTheFiveTextsJoinedBySemicolons)
{
    // Edit 0 gets "a", edit 1 gets "b" and so on up to "e", so a text in the wrong place would
    // show in the joined string.
    for (int i = 0; i < CWksFilterDlg::kEditCount; ++i)
        QTest::keyClicks(Edit(i), QString(QChar(u'a' + i)));
    EXPECT_TRUE(page->GetFilterStrip().IsTypingTimerRunning());
    EXPECT_EQ(Listed().size(), 4) << "nothing is filtered before the timer fires";
    EXPECT_EQ(page->GetFilterStrip().FilterText(), QStringLiteral("a;b;c;d;e"));
    page->GetFilterStrip().SendMessage(WM_TIMER, CWksFilterDlg::kTypingTimer);
    EXPECT_FALSE(page->GetFilterStrip().IsTypingTimerRunning());
    // The strip keeps the texts as typed, "a;b;c;d;e", while the workstations' side holds them in
    // capitals, in line with matching that ignores case.
    EXPECT_EQ(page->GetWorkstations().FilterText(), QStringLiteral("A;B;C;D;E"));
    EXPECT_TRUE(Listed().isEmpty());
}

TEST_F(WksPage, EachEditStandsUnderItsColumnAndHidingVersionsHidesAndEmptiesItsEdit)
{
    PumpPosts();
    for (int i = 0; i < CWksFilterDlg::kEditCount; ++i) {
        // The index i serves both as the edit's position in kEditIds and as its column's
        // definition id, so the two must stay in the same order.
        EXPECT_EQ(EditExtent(i), ColumnExtent(i)) << i;
        EXPECT_TRUE(page->GetFilterStrip().GetDlgItem(CWksFilterDlg::kEditIds[i])->IsWindowVisible()) << i;
    }
    // No version matches "9.9", so the list empties. The text is left in place on purpose: hiding
    // the column must then clear a filter that is in force.
    TypeFilter({"", "", "", "9.9"});
    EXPECT_TRUE(Listed().isEmpty());

    // The trader right-clicks the column headings and picks "Versions", ticked while its column shows; whether
    // the menu showed it ticked.
    const auto toggleVersions = [&] {
        // A height of 5 falls on the headings, unlike the export test's click on a row. The 3 in
        // the command is the index of the versions column, the same as in kEditIds.
        const auto menu = user_input::RightClick(page->GetListComposite().GetClientWidget(), QPoint(20, 5), UINT(115 + 3));
        EXPECT_TRUE(menu && menu->Enabled(115 + 3)) << (menu ? menu->Text() : "no menu");
        PumpPosts();
        // This is the tick as the menu showed it, before the chosen command took effect: true on
        // the call that hides the column, false on the one that brings it back.
        return menu && menu->Checked(115 + 3);
    };
    EXPECT_TRUE(toggleVersions());
    Window* versions = page->GetFilterStrip().GetDlgItem(CWksFilterDlg::kEditIds[3]);
    EXPECT_FALSE(versions->IsWindowVisible());
    // Text left in a hidden edit would go on filtering with nothing on screen to explain it.
    EXPECT_TRUE(versions->GetWindowText().isEmpty());
    EXPECT_EQ(EditExtent(4), ColumnExtent(4)) << "Language moved left with its column";
    // The list takes up the emptied text through the same timer message as typed text, sent by
    // hand here.
    page->GetFilterStrip().SendMessage(WM_TIMER, CWksFilterDlg::kTypingTimer);
    EXPECT_EQ(Listed().size(), 4) << "the emptied edit filters nothing";

    EXPECT_FALSE(toggleVersions());
    EXPECT_TRUE(versions->IsWindowVisible());
    EXPECT_EQ(EditExtent(3), ColumnExtent(3));
}

// A resize of a column and a horizontal scroll of the list each bring the edits under their columns.
TEST_F(WksPage, TheEditsFollowAColumnResizeAndAHorizontalScroll)
{
    PumpPosts();
    CWksWnd::CWksComposite& composite = page->GetListComposite();
    CSizeInfoEx& layout = *composite.GetSizeInfo();
    // The width is changed directly in the layout, without a drag by the mouse, so the composite
    // has to be told through OnColumnResized. Edit 0 must then grow by 40 and the edits after it
    // move by 40.
    layout.SetColumnWidth(0, layout.GetColumnWidth(0) + 40);
    composite.OnColumnResized(0);
    PumpPosts();
    for (int i = 0; i < CWksFilterDlg::kEditCount; ++i)
        EXPECT_EQ(EditExtent(i), ColumnExtent(i)) << "after the resize " << i;

    // The offset too is set directly in the layout, and the message that follows stands for the
    // list's own notice of a scroll.
    layout.SetScrollOffset(-30);
    composite.SendMessage(WM_FE_LISTHSCROLL, 0, 0);
    PumpPosts();
    EXPECT_EQ(ColumnExtent(1).first, EditExtent(1).first);
    for (int i = 0; i < CWksFilterDlg::kEditCount; ++i)
        EXPECT_EQ(EditExtent(i), ColumnExtent(i)) << "after the scroll " << i;
}

TEST_F(WksPage, Screenshot)
{
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    page->GetListComposite().GetDataObject()->LoadColors();
    PumpPosts();
    page->GetListComposite().GetListWindow().SetFocusRow(1, FALSE);
    Screenshot(*page, page->GetListComposite().GetListWindow(), QStringLiteral("admin-wks.png"));
    g_pAppColorTable = nullptr;
}

// --- Info

// The page over the global information table: it leaves the table open and in place when it goes.
TEST_F(AdminPages, InfoPageShowsTheGlobalInformationTableAndLeavesItWhenItGoes)
{
    auto info = std::make_unique<WholeTable<CInfoDataObject>>(registry);
    ASSERT_TRUE(WaitUntil([&] { return info->GetCount() > 20; }));
    const int rows = info->GetCount();
    {
        // The page gets a bare pointer and lives only in this inner block, so the checks after it
        // see the table once the page is gone.
        CInfoWnd page(info.get());
        CreatePage(page, "Info");
        EXPECT_EQ(page.GetListComposite().GetDataObject(), info.get());
        // The composite and its list window must both point to this very table, not to copies of
        // it.
        EXPECT_EQ(page.GetListComposite().GetListWindow().GetDataObject(), info.get());
        EXPECT_EQ(page.GetListWnd(), &page.GetListComposite().GetListWindow());
        EXPECT_EQ(page.GetListComposite().GetDlgCtrlID(), 1000);
        EXPECT_EQ(page.GetNewWindowCommand(), ID_WINDOW_INFO);
        EXPECT_EQ(page.GetNewWindowText(), QStringLiteral("Info"));
        EXPECT_EQ(page.QuerySettingsKey(), QStringLiteral("CInfoWnd"));
        EXPECT_EQ(page.GetListComposite().GetListWindow().CountShownRows(), rows);
    }
    EXPECT_EQ(info->GetCount(), rows);
    EXPECT_NE(info->State(), 0) << "the global table stays open";
}

TEST_F(AdminPages, InfoScreenshot)
{
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    auto info = std::make_unique<WholeTable<CInfoDataObject>>(registry);
    ASSERT_TRUE(WaitUntil([&] { return info->GetCount() > 20; }));
    info->LoadColors();
    // Declared after the table, so it is destroyed before the table it shows.
    CInfoWnd page(info.get());
    CreatePage(page, "Info");
    Screenshot(page, page.GetListComposite().GetListWindow(), QStringLiteral("admin-info.png"));
    g_pAppColorTable = nullptr;
}

}  // namespace
