// The Firms page over the sandbox: the filtered copy of the firms table with the limit cells read live,
// the typing delay, Clear Limits, dropped records, and Export and Import through the file dialogs.
#include "assets/ParticipantsWnd.h"
#include "assets/resources/ParticipantsSymbols.h"
#include "assets/resources/SetLimitsSymbols.h"
#include "assets/tests/LimitsSandboxTest.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/ControlHost.h"

#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// The main window's stand-in: counts the Firms page's command.
class MainStandIn : public Window {
public:
    int firmsCommands = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The command is counted and still handed on to the base class, so the window otherwise
        // behaves as usual.
        if (message == WM_COMMAND && LOWORD(wParam) == ID_WINDOW_PARTICIPANTS)
            ++firmsCommands;
        return Window::WindowProc(message, wParam, lParam);
    }
};

// Builds a dropped record set of one row whose only column, firm_name, names the firm. Table name
// and class tag say what kind of record it came from.
CDataDriver Dropped(const char* table, const char* classTag, const char* firm)
{
    CDataDriver records;
    records.SetTableName(QString::fromLatin1(table));
    records.SetClassTag(QString::fromLatin1(classTag));
    // The returned index is what SetStringW needs below to reach the cell.
    const int column = records.AddColumn(QStringLiteral("firm_name"), kColTextW, 0, 0);
    records.AddRows(1);
    records.SetStringW(QString::fromLatin1(firm), column, 0);
    return records;
}

// Adds a shown Firms page and a main window to the limits sandbox; each test starts with the three
// sandbox firms listed.
class ParticipantsWndTest : public LimitsSandboxTest {
protected:
    void SetUp() override
    {
        LimitsSandboxTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterSetLimitsResources();
        RegisterParticipantsResources();
        ASSERT_TRUE(main.Create(QStringLiteral("MainStandIn"), QStringLiteral("main"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 100, 100}, nullptr));
        // Set before the page exists, so that the page's command to the main window reaches the
        // counter.
        app_->m_pMainWnd = &main;
        page = std::make_unique<CParticipantsWnd>(registry);
        ASSERT_TRUE(page->Create(QStringLiteral("CParticipantsWnd"), QStringLiteral("Firms"), WS_OVERLAPPEDWINDOW,
                                 RECT{40, 40, 1240, 360}, nullptr));
        page->ShowWindow(SW_SHOW);
        // The page's filtered copy fills in the background, so the rows are waited for; on failure
        // the names listed so far are printed.
        ASSERT_TRUE(WaitUntil([&] { return Listed().size() == 3; })) << Listed().join(u',').toStdString();
    }
    void TearDown() override
    {
        // The page goes first, while the live tables and the main window it works with still
        // exist.
        page.reset();
        app_->m_pMainWnd = nullptr;
        main.DestroyWindow();
        LimitsSandboxTest::TearDown();
    }

    // Reads the rows of the page's own filtered copy in their order, not the painted cells.
    QStringList Listed() const
    {
        QStringList names;
        for (const CParticipantItem& item : page->GetListComposite().GetDataObject()->Rows())
            names << item.name;
        return names;
    }
    CFEListWnd& List() { return page->GetListComposite().GetListWindow(); }
    QLineEdit* FilterEdit()
    {
        return qobject_cast<QLineEdit*>(page->GetFilterPanel().GetDlgItem(IDC_FIRM_FILTER_EDIT)->GetWidget());
    }
    // The cell texts of the firm's row, columns 7 to 14.
    QStringList LimitCells(const char* firm)
    {
        CSParticipantsDataObject* data = page->GetListComposite().GetDataObject();
        // Held from the lookup to the last cell, so the row number and the texts belong to the
        // same state of the table.
        TableLock lock(data->Lock());
        const int row = data->FindByName(QString::fromLatin1(firm), 0);
        QStringList cells;
        // An unknown firm gives an empty list, not eight empty cells, so callers can tell the two
        // apart by the size.
        if (row < 0 || !data->SelectItem(row))
            return cells;
        for (int column = 7; column <= 14; ++column) {
            QString text;
            data->GetCellText(column, text);
            cells << text;
        }
        return cells;
    }
    // Moves the focus row, which the list treats as its selection, so the page's buttons then act
    // on this firm.
    void SelectRow(const char* firm)
    {
        const int row = page->GetListComposite().GetDataObject()->FindByName(QString::fromLatin1(firm), 0);
        ASSERT_GE(row, 0) << firm;
        List().SetFocusRow(row, FALSE);
    }

    MainStandIn main;
    std::unique_ptr<CParticipantsWnd> page;
};

}  // namespace

TEST_F(ParticipantsWndTest, TheListIsTheLiveFirmsWithTheirLimitCells)
{
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("GAMMA")}));
    EXPECT_TRUE(page->IsFed());
    // CTL CSL CSBADL CBL | MTL MSL MSBADL MBL
    EXPECT_EQ(LimitCells("BETA"), (QStringList{"750000.00", "400000.00", "++-", "100000.00", "1000000.00",
                                               "500000.00", "++-", "U"}))
        << LimitCells("BETA").join(u'|').toStdString();
    // No row towards ALFA: zeros and "---".
    const QStringList gamma = LimitCells("GAMMA");
    // Eight cells, for columns 7 to 14; checked first so that the comparison below speaks of the
    // right ones.
    ASSERT_EQ(gamma.size(), 8);
    EXPECT_EQ(gamma.mid(0, 4), (QStringList{"0", "0", "---", "0"}));

    // A change at the exchange reaches the cells.
    std::string error;
    // Row 3 is BETA's limit towards ALFA, as its effect shows: the first cell goes from 750000.00
    // to "U".
    ASSERT_TRUE(Exchange().ChangeRow("Limit", 3, {{"total_unlimited", "1"}}, &error)) << error;
    EXPECT_TRUE(WaitUntil([&] { return LimitCells("BETA").value(0) == QStringLiteral("U"); }));

    // A second page is refused while this one holds the firms table.
    CParticipantsWnd second(registry);
    // The refused page must also leave the first one connected, which the next line checks.
    EXPECT_FALSE(second.Create(QString(), QString(), WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}, nullptr));
    EXPECT_TRUE(page->IsFed());
}

TEST_F(ParticipantsWndTest, TypingFiltersOnlyWhenTheDelayEndsAndKeepsFirmsHoldingEveryWord)
{
    QTest::keyClicks(FilterEdit(), QStringLiteral("capital lon"));
    EXPECT_TRUE(page->GetFilterPanel().IsTypingTimerRunning());
    EXPECT_EQ(Listed().size(), 3) << "nothing filtered before the delay";
    // The timer message is sent by hand, which ends the delay at once instead of waiting for it.
    page->GetFilterPanel().SendMessage(WM_TIMER, CFirmFilterDlg::kTypingTimer);
    EXPECT_FALSE(page->GetFilterPanel().IsTypingTimerRunning());
    EXPECT_TRUE(WaitUntil([&] { return Listed() == QStringList{QStringLiteral("BETA")}; }))
        << Listed().join(u',').toStdString();
    // The live table holds the filter in capitals, however it was typed.
    EXPECT_EQ(g_pParticipantsDataObject->FilterText(), QStringLiteral("CAPITAL LON"));

    // Typing adds to what the edit holds, so the old words are removed first. No firm holds both
    // new words, and one match out of two is not enough to stay listed.
    FilterEdit()->clear();
    QTest::keyClicks(FilterEdit(), QStringLiteral("capital zurich"));
    page->GetFilterPanel().SendMessage(WM_TIMER, CFirmFilterDlg::kTypingTimer);
    EXPECT_TRUE(WaitUntil([&] { return Listed().isEmpty(); }));
}

TEST_F(ParticipantsWndTest, KeysTypedOnTheListAndThePagesFocusGoToTheFilterEdit)
{
    List().SetFocus();
    // The key goes to the list's own widget, so the "7" can only reach the edit if the list passes
    // it on.
    QTest::keyClick(List().GetClientWidget(), Qt::Key_7);
    EXPECT_TRUE(WaitUntil([&] { return FilterEdit()->text() == QStringLiteral("7"); }))
        << FilterEdit()->text().toStdString();
    FilterEdit()->setText(QStringLiteral("beta"));
    page->SendMessage(WM_SETFOCUS, 0, 0);
    // The page hands its focus to the edit with the text selected, so the next key typed replaces
    // the old filter.
    EXPECT_EQ(FilterEdit()->selectedText(), QStringLiteral("beta"));
    EXPECT_TRUE(WaitUntil([&] { return FilterEdit()->hasFocus(); }));
}

TEST_F(ParticipantsWndTest, ClearLimitsWithoutSelectionDoesNothingWithOneClearsWithoutAsking)
{
    QStringList boxes;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::MessageBox)
            return std::nullopt;
        boxes << r.text;
        return IDOK;
    });
    // The list selects its focus row while it has rows: filtered empty, nothing is selected.
    const QString nothing = QStringLiteral("no such firm");
    // The filter text is passed as a pointer to a local, which is sound because SendMessage
    // returns only after the page has handled it. Sending the notification directly also skips the
    // typing delay.
    page->SendMessage(WM_FE_CONTROLCMD, CFirmFilterDlg::kFilterTextChanged, reinterpret_cast<LPARAM>(&nothing));
    ASSERT_TRUE(WaitUntil([&] { return Listed().isEmpty(); }));
    EXPECT_TRUE(page->SelectedFirms().empty());
    QTest::mouseClick(page->GetFilterPanel().GetDlgItem(IDC_FIRM_CLEAR_LIMITS)->GetWidget(), Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(SentLimits().empty());
    const QString all;
    page->SendMessage(WM_FE_CONTROLCMD, CFirmFilterDlg::kFilterTextChanged, reinterpret_cast<LPARAM>(&all));
    // All firms must be back before BETA can be found and selected below.
    ASSERT_TRUE(WaitUntil([&] { return Listed().size() == 3; }));

    SelectRow("BETA");
    ASSERT_EQ(page->SelectedFirms(), std::vector<QString>{QStringLiteral("BETA")});
    QTest::mouseClick(page->GetFilterPanel().GetDlgItem(IDC_FIRM_CLEAR_LIMITS)->GetWidget(), Qt::LeftButton);
    // A single box, and it reports the result: no question came before it.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Limits for selected item(s) cleared")});
    EXPECT_EQ(SentLimits().size(), 1u);
    // A cleared limit may be gone from the table or remain as an empty row; both count.
    EXPECT_TRUE(WaitUntil([&] { return !LimitOf("ALFA", "BETA") || LimitOf("ALFA", "BETA")->IsEmpty(); }));
}

TEST_F(ParticipantsWndTest, SetLimitsOpensTheDialogOnTheSelectedFirms)
{
    SelectRow("GAMMA");
    QString shownFirm;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        // Matches on kind and id, so another dialog would not be taken for this one.
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_SET_LIMITS))
            return std::nullopt;
        auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
        shownFirm = dialog->GetDlgItemText(IDC_SL_FIRM_NAME);
        // Cancelled once the name has been read, so the dialog sets no limit.
        return IDCANCEL;
    });
    QTest::mouseClick(page->GetFilterPanel().GetDlgItem(IDC_FIRM_SET_LIMITS)->GetWidget(), Qt::LeftButton);
    // The leading space is part of the text the dialog shows.
    EXPECT_EQ(shownFirm, QStringLiteral(" Gamma Brokerage AG"));
}

TEST_F(ParticipantsWndTest, ADroppedRecordSelectsItsFirmAndBringsThePageForward)
{
    // "bet" selects BETA, so the start of a name is enough and case does not matter. OMEGA matches
    // no firm and is refused.
    const struct {
        const char* table;
        const char* classTag;
        const char* firm;
        const char* selected;  // null: refused
    } cases[] = {
        {"Trade", "class_CReportItem", "GAMMA", "GAMMA"},
        {"Quote", "class_COwnQuoteItem", "bet", "BETA"},
        {"Trade", "class_CReportItem", "OMEGA", nullptr},
    };
    int commands = 0;
    for (const auto& c : cases) {
        // Kept so that a refused drop can be shown to leave the focus row where it was.
        const int before = List().GetFocusRow();
        CDataDriver records = Dropped(c.table, c.classTag, c.firm);
        EXPECT_EQ(page->OnDataDropped(&records, 0, 0), c.selected ? 1 : 0) << c.firm;
        // The expected total over all cases so far: 1, 2 and again 2, since the refused drop must
        // not call the page forward.
        commands += c.selected ? 1 : 0;
        EXPECT_TRUE(WaitUntil([&] { return main.firmsCommands == commands; })) << c.firm;
        if (!c.selected) {
            EXPECT_EQ(List().GetFocusRow(), before);
            continue;
        }
        EXPECT_EQ(page->SelectedFirms(), std::vector<QString>{QString::fromLatin1(c.selected)}) << c.firm;
    }
}

TEST_F(ParticipantsWndTest, ExportAndImportGoThroughTheFileDialogs)
{
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("Limits.csv"));
    QStringList dialogs;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        // Both file dialogs get the same path, so the import reads the file the export wrote, with
        // the change made below.
        if (r.kind == ModalKind::CommonDialog) {
            dialogs << r.name;
            r.reply = path;
            return IDOK;
        }
        // Accepts the import's question as well; any other answer could stop it before it sends.
        if (r.kind == ModalKind::MessageBox)
            return IDOK;
        return std::nullopt;
    });
    QTest::mouseClick(page->GetFilterPanel().GetDlgItem(IDC_FIRM_EXPORT_LIMITS)->GetWidget(), Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    EXPECT_TRUE(exported.contains("BETA,")) << exported.toStdString();
    file.close();

    // The file with BETA's total changed: the import sends it.
    QByteArray changed = exported;
    // Only BETA's total differs from the live table afterwards; the other fields are left as
    // exported.
    changed.replace("BETA,1000000.00", "BETA,2000000.00");
    // Replacing a text that is not there changes nothing, and the import would then have nothing
    // to send; this stops the test where the cause is plain.
    ASSERT_NE(changed, exported) << exported.toStdString();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(changed);
    file.close();
    QTest::mouseClick(page->GetFilterPanel().GetDlgItem(IDC_FIRM_IMPORT_LIMITS)->GetWidget(), Qt::LeftButton);
    // The order shows which button opened which dialog.
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("FileSave"), QStringLiteral("FileOpen")}));
    // The total is new, while the shares, bonds and repo values are the ones BETA had before.
    EXPECT_TRUE(LimitArrives("BETA", MakeLimit("2000000.00", "500000.00", "++-", "U", "250000.00", "++")));
}

TEST_F(ParticipantsWndTest, Screenshot)
{
    // The page from SetUp has to go first, since a second one is refused while it holds the firms
    // table. The new page is created with the colour table already installed.
    page.reset();
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    page = std::make_unique<CParticipantsWnd>(registry);
    ASSERT_TRUE(page->Create(QStringLiteral("CParticipantsWnd"), QStringLiteral("Firms"), WS_OVERLAPPEDWINDOW,
                             RECT{40, 40, 1240, 240}, nullptr));
    page->ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return Listed().size() == 3; }));
    List().Invalidate();
    // Delivers what is still queued, and the short wait below leaves time for painting before the
    // picture is taken.
    DeliverPosts();
    QTest::qWait(50);
    SaveScreenshot(page->GetWidget(), QStringLiteral("firms-page.png"));
    // The page is destroyed while the colour table still exists; the table itself goes at the end
    // of the test, after the global has been reset.
    page.reset();
    g_pAppColorTable = nullptr;
}
