// The administrators' "Admin Assets" and "Admin Settlement Pairs" pages over the sandbox exchange: the
// filter strips and their "Apply" and "Reset", the prefix filters, rows that a change takes out of the
// filter, the reopen only on changed texts, and the settlement pairs' wait after a reopen.
#include "shell/admin/AdminAssetWnd.h"
#include "shell/admin/AdminSettlPairWnd.h"
#include "shell/tests/AdminPageTestSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/localisation/LanguageFile.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/ResourceSymbols.h"
#include "toolkit/resources/AdminAssetsSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "tables/WholeTable.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// A page's table object that counts the opens of its stream and its synchronizations (each
// reopen ends in one). Opens made while the object is still being built are not counted.
template <class T>
class Counted : public T {
public:
    using T::T;
    void Open(int mode) override
    {
        ++opens;
        T::Open(mode);
    }
    void OnSynchronized() override
    {
        T::OnSynchronized();
        ++synchronizations;
    }
    std::atomic<int> opens{0};
    std::atomic<int> synchronizations{0};
};

using CountedAssets = Counted<CAdminAssetDataObject>;

// The settlement pairs, recording each wait for the table: its length and whether this thread held
// the table lock while it waited.
class CountedPairs : public Counted<CAdminSettlPairWnd::CASPDataObject> {
public:
    using Counted::Counted;
    struct Wait {
        std::uint32_t milliseconds;
        bool underLock;
    };
    bool WaitSynchronized(std::uint32_t milliseconds) override
    {
        {
            std::lock_guard lock(mutex);
            waits.push_back({milliseconds, TableLock::HeldByThisThread()});
        }
        return Counted::WaitSynchronized(milliseconds);
    }
    std::vector<Wait> Waits()
    {
        std::lock_guard lock(mutex);
        return waits;
    }

    std::mutex mutex;
    std::vector<Wait> waits;
};

class AdminFilterPages : public AdminPageTest {
protected:
    // The strip's edits as the user types into them: edit i takes texts[i] (missing ones: empty).
    static void Type(CAdminFilterDlg& strip, const QStringList& texts)
    {
        for (std::size_t i = 0; i < strip.EditIds().size(); ++i) {
            auto* edit = qobject_cast<QLineEdit*>(strip.GetDlgItem(strip.EditIds()[i])->GetWidget());
            ASSERT_NE(edit, nullptr);
            edit->clear();
            QTest::keyClicks(edit, texts.value(static_cast<int>(i)));
        }
    }
    static QStringList EditTexts(CAdminFilterDlg& strip)
    {
        QStringList texts;
        for (const UINT id : strip.EditIds())
            texts << strip.GetDlgItem(id)->GetWindowText();
        return texts;
    }
    static void Click(CAdminFilterDlg& strip, UINT id)
    {
        auto* button = qobject_cast<QAbstractButton*>(strip.GetDlgItem(id)->GetWidget());
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Presses "Apply"; when the texts changed, waits for the table to load again.
    template <class Page, class Data>
    static void Apply(Page& page, Data& data)
    {
        const int opens = data.opens;
        const int synchronizations = data.synchronizations;
        Click(page.GetFilterStrip(), IDC_APPLY);
        if (data.opens != opens) {
            ASSERT_TRUE(WaitUntil([&] { return data.synchronizations > synchronizations; }));
        }
        PumpPosts();
    }
    // Each row's text in one column, in list order, read as the list reads it.
    static QStringList Column(CFEDataObject& data, int column)
    {
        QStringList texts;
        for (int row = 0; data.SelectItem(row); ++row) {
            QString text;
            data.GetCellText(column, text);
            texts << text;
        }
        return texts;
    }
    struct PageFacts {
        int listFlags;
        UINT newWindowCommand;
        const char* caption;
        const char* settingsKey;
        const char* stripSettingsKey;
    };
    // The page's list over the table object, its facts, and its strip across the top with the list below.
    template <class Page, class Data>
    static void ExpectPage(Page& page, Data* data, const PageFacts& facts)
    {
        CFEListWnd& list = page.GetListComposite().GetListWindow();
        EXPECT_EQ(page.GetListWnd(), &list);
        EXPECT_EQ(page.GetListComposite().GetDlgCtrlID(), 1000);
        EXPECT_EQ(page.GetListComposite().GetDataObject(), data);
        EXPECT_EQ(list.GetFlags(), facts.listFlags);
        EXPECT_EQ(page.GetNewWindowCommand(), facts.newWindowCommand);
        EXPECT_EQ(page.GetNewWindowText(), QString::fromLatin1(facts.caption));
        EXPECT_EQ(page.QuerySettingsKey(), QString::fromLatin1(facts.settingsKey));
        EXPECT_EQ(page.GetFilterStrip().QuerySettingsKey(), QString::fromLatin1(facts.stripSettingsKey));
        ExpectStripAboveList(page);
    }
    template <class Page>
    static void ExpectStripAboveList(Page& page)
    {
        RECT strip{}, list{};
        page.GetFilterStrip().GetWindowRect(&strip);
        page.GetListComposite().GetWindowRect(&list);
        page.ScreenToClient(&strip);
        page.ScreenToClient(&list);
        const RECT client = page.GetClientRect();
        EXPECT_EQ(strip.top, 0);
        EXPECT_GT(strip.bottom, 0);
        EXPECT_EQ(strip.right - strip.left, client.right - client.left);
        EXPECT_EQ(list.top, strip.bottom);
        EXPECT_EQ(list.bottom, client.bottom);
        EXPECT_EQ(list.right - list.left, client.right - client.left);
    }
};

// A translator works on the exported language file. A translation of the filter strips' labels and
// buttons, under the keys the export wrote, reaches every one of them: the ids the strips share with
// dialogs named before them are looked up under the names they were exported under.
class AdminFilterStripLanguage : public LanguageFileTest {};

TEST_F(AdminFilterStripLanguage, ATranslationUnderTheExportedKeysReachesEveryLabelAndButton)
{
    AddResourceSymbolTable();
    BuildResourceSymbolMap();
    DumpLanguageFile();
    const std::string file = LanguageFile().toStdString();
    Window host;
    ASSERT_TRUE(host.Create(QString(), QStringLiteral("host"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 100}, nullptr));
    for (const UINT id : {IDD_AAFILTER, IDD_ASPFILTER}) {
        const std::string exported = "ENG:" + ResourceSymbolOf(id).toStdString();
        const std::vector<std::string> lines = GetPrivateProfileSectionLines(exported, file);
        ASSERT_FALSE(lines.empty()) << exported;
        for (const std::string& line : lines) {
            const std::size_t equals = line.find('=');
            ASSERT_NE(equals, std::string::npos) << line;
            WritePrivateProfileString("RUS:" + exported.substr(4), line.substr(0, equals),
                                      "RU " + line.substr(equals + 1), file);
        }
    }
    CurrentLanguageCode = QStringLiteral("RUS");
    for (const UINT id : {IDD_AAFILTER, IDD_ASPFILTER}) {
        Dialog strip(id);
        ASSERT_TRUE(strip.Create(id, &host)) << id;
        LocalizeDialog(id, &strip);
        int texts = 0;
        for (const DialogItemTemplate& item : Resources::FindDialog(id)->items) {
            if (item.text.isEmpty() || item.id == IDC_STATIC)
                continue;
            ++texts;
            EXPECT_EQ(strip.GetDlgItemText(item.id), QStringLiteral("RU ") + item.text) << item.symbol.toStdString();
        }
        EXPECT_GE(texts, 2) << id;
        strip.DestroyWindow();
    }
    host.DestroyWindow();
}

// --- Admin Assets

class AdminAssetsPage : public AdminFilterPages {
protected:
    void SetUp() override
    {
        AdminFilterPages::SetUp();
        abc = Insert("Asset", AssetRow("ABC", "DEPO", "D-0007", "NWND"));
        xab = Insert("Asset", AssetRow("XAB", "DEPO", "D-0008", "NWND"));
        auto table = std::make_unique<WholeTable<CountedAssets>>(registry);
        data = table.get();
        page = std::make_unique<CAdminAssetWnd>(std::move(table));
        CreatePage(*page, "Admin Assets", RECT{40, 40, 860, 400});
        ASSERT_TRUE(WaitUntil([&] { return data->synchronizations == 1; }));
        PumpPosts();
    }
    void TearDown() override
    {
        page.reset();
        AdminFilterPages::TearDown();
    }
    static CellTexts AssetRow(const char* firm, const char* code, const char* account, const char* name)
    {
        return {{"code", code},           {"acct_num", account}, {"name", name},    {"i_code", "XX0000000009"},
                {"firm_name", firm},      {"active_type", "S"},  {"initial", "10.00"}, {"free", "10.00"},
                {"blocked", "0.00"},      {"accounts", "A"}};
    }
    // Firm/account of every row, sorted.
    QStringList Listed()
    {
        QStringList firms = Column(*data, 4);
        const QStringList accounts = Column(*data, 1);
        for (int i = 0; i < firms.size(); ++i)
            firms[i] += u'/' + accounts.value(i);
        firms.sort();
        return firms;
    }
    CFEListWnd& List() { return page->GetListComposite().GetListWindow(); }

    std::uint32_t abc = 0;
    std::uint32_t xab = 0;
    CountedAssets* data = nullptr;
    std::unique_ptr<CAdminAssetWnd> page;
};

TEST_F(AdminAssetsPage, IsThePagesListUnderItsStripWithItsCommandCaptionAndKeys)
{
    ExpectPage(*page, data, {CAdminAssetWnd::kListFlags, ID_WINDOW_ADMINASSETUP, "Admin Assets", "CAdminAssetWnd",
                             "CAAFiterDlg"});
    EXPECT_EQ(page->GetFilterStrip().GetDlgItem(IDC_CODE_FILTER_LABEL)->GetWindowText(), QStringLiteral("Pair code:"));
    EXPECT_EQ(data->opens, 1) << "opened live once, by the page";
    EXPECT_EQ(data->GetCount(), 13);
    EXPECT_EQ(List().CountShownRows(), 13);
}

// Each non-empty text must begin its field, case and all; an empty strip keeps every row.
TEST_F(AdminAssetsPage, EachTextMustBeginItsFieldWithItsCase)
{
    // ALFA's two instruments and BETA's one each have an issue row and a summary row.
    const QStringList all{"ABC/D-0007",  "ALFA/D-0001", "ALFA/D-0001",  "ALFA/D-0001",  "ALFA/D-0001",
                          "ALFA/D-0001", "BETA/B-0002", "BETA/D-0002",  "BETA/D-0002",  "BETA/D-0002",
                          "GAMMA/B-0003", "GAMMA/D-0003", "XAB/D-0008"};
    // The depository accounts' rows: the bank money's accounts begin with "B-".
    QStringList depository = all;
    depository.removeIf([](const QString& row) { return row.contains(QStringLiteral("/B-")); });
    const struct {
        QStringList texts;  // code, firm, account
        QStringList listed;
    } cases[] = {
        {{"", "AB"}, {"ABC/D-0007"}},
        {{"", "ab"}, {}},
        {{}, all},
        {{"", "", "D-000"}, depository},
        {{"DEP", "", "D-0002"}, {"BETA/D-0002", "BETA/D-0002", "BETA/D-0002"}},
        {{"depo"}, {}},
        {{"DEPO", "X"}, {"XAB/D-0008"}},
        {{"DEPO", "AB", "D-0008"}, {}},
        {{"DEPOT"}, {}},
    };
    for (const auto& c : cases) {
        Type(page->GetFilterStrip(), c.texts);
        Apply(*page, *data);
        EXPECT_EQ(Listed(), c.listed) << c.texts.join(u';').toStdString();
        EXPECT_EQ(List().CountShownRows(), c.listed.size()) << c.texts.join(u';').toStdString();
    }
}

// A change that takes a row out of the filter takes it out of the list; a row that still passes shows
// its new values.
TEST_F(AdminAssetsPage, ARowThatAChangeTakesOutOfTheFilterLeavesTheList)
{
    Type(page->GetFilterStrip(), {"", "AB"});
    Apply(*page, *data);
    ASSERT_EQ(Listed(), QStringList{"ABC/D-0007"});

    Change("Asset", abc, {{"free", "25.00"}});
    ASSERT_TRUE(WaitUntil([&] { return Column(*data, 7) == QStringList{"25"}; }));
    Change("Asset", abc, {{"firm_name", "CAB"}});
    ASSERT_TRUE(WaitUntil([&] { return Listed().isEmpty(); })) << Listed().join(u',').toStdString();
    Change("Asset", xab, {{"firm_name", "ABX"}});
    ASSERT_TRUE(WaitUntil([&] { return Listed() == QStringList{"ABX/D-0008"}; })) << Listed().join(u',').toStdString();
    PumpPosts();
    EXPECT_EQ(List().CountShownRows(), 1);
}

// "Reset" only empties the edits: the texts in force, the stream and the rows stay until "Apply".
TEST_F(AdminAssetsPage, ResetWithoutApplyChangesNothing)
{
    Type(page->GetFilterStrip(), {"DEPO", "AL"});
    Apply(*page, *data);
    const QStringList listed = Listed();
    ASSERT_EQ(listed.size(), 5);
    const int opens = data->opens;

    Click(page->GetFilterStrip(), IDC_RESET_FILTER);
    PumpPosts();
    EXPECT_EQ(EditTexts(page->GetFilterStrip()), (QStringList{"", "", ""}));
    EXPECT_EQ(data->FilterTexts(), (QStringList{"DEPO", "AL", ""}));
    EXPECT_EQ(data->opens, opens);
    EXPECT_EQ(Listed(), listed);
    EXPECT_EQ(List().CountShownRows(), 5);

    Apply(*page, *data);
    EXPECT_EQ(data->opens, opens + 1);
    EXPECT_EQ(Listed().size(), 13);
}

// Only changed texts reopen the stream; the same texts applied again, or typed again, open nothing.
TEST_F(AdminAssetsPage, ApplyWithUnchangedTextsDoesNotReopen)
{
    const struct {
        QStringList typed;
        int opens;  // after Apply, counted from the page's first open
    } cases[] = {
        {{}, 1},             // the texts in force are empty already
        {{"", "AL"}, 2},
        {{"", "AL"}, 2},
        {{"", "AL", ""}, 2},
        {{"", "ALF"}, 3},
        {{"", "ALF"}, 3},
        {{}, 4},
    };
    for (const auto& c : cases) {
        Type(page->GetFilterStrip(), c.typed);
        Apply(*page, *data);
        EXPECT_EQ(data->opens, c.opens) << c.typed.join(u';').toStdString();
    }
    EXPECT_EQ(Listed().size(), 13);
}

TEST_F(AdminAssetsPage, Screenshot)
{
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    data->LoadColors();
    Type(page->GetFilterStrip(), {"DEPO", "A"});
    Apply(*page, *data);
    EXPECT_NE(GetAppColor(data->GetColorFolder(), list_colors::kBk), data->GetRowTextColor(0)) << "readable rows";
    List().SetFocusRow(1, FALSE);
    Screenshot(*page, List(), QStringLiteral("admin-assets.png"));
    g_pAppColorTable = nullptr;
}

// --- Admin Settlement Pairs

class AdminSettlPairsPage : public AdminFilterPages {
protected:
    void SetUp() override
    {
        AdminFilterPages::SetUp();
        auto table = std::make_unique<WholeTable<CountedPairs>>(registry);
        data = table.get();
        page = std::make_unique<CAdminSettlPairWnd>(std::move(table));
        CreatePage(*page, "Admin Settlement Pairs", RECT{40, 40, 860, 400});
        ASSERT_TRUE(WaitUntil([&] { return data->synchronizations == 1; }));
        PumpPosts();
    }
    void TearDown() override
    {
        page.reset();
        AdminFilterPages::TearDown();
    }
    QStringList Listed()
    {
        QStringList pairs = Column(*data, 0);
        pairs.sort();
        return pairs;
    }
    CFEListWnd& List() { return page->GetListComposite().GetListWindow(); }

    CountedPairs* data = nullptr;
    std::unique_ptr<CAdminSettlPairWnd> page;
};

TEST_F(AdminSettlPairsPage, IsThePagesListUnderItsStripWithItsCommandCaptionAndKeys)
{
    ExpectPage(*page, data, {CAdminSettlPairWnd::kListFlags, ID_WINDOW_UP_ADMIN_SETTL_PAIR, "Admin Settlement Pairs",
                             "CAdminSettlPairWnd", "CASPFiterDlg"});
    EXPECT_EQ(data->opens, 0) << "opened by its constructor: the page opens nothing more";
    EXPECT_EQ(data->GetDefaultCommand(), 5295);
    EXPECT_EQ(Listed(), (QStringList{"ALF01", "ALF02", "BET01", "GAM01"}));
    EXPECT_EQ(List().CountShownRows(), 4);
}

TEST_F(AdminSettlPairsPage, EachOfTheSixTextsMustBeginItsFieldWithItsCase)
{
    const struct {
        QStringList texts;  // firm, pair, bank code, bank account, depository code, depository account
        QStringList listed;
    } cases[] = {
        {{"AL"}, {"ALF01", "ALF02"}},
        {{"al"}, {}},
        {{"", "BET"}, {"BET01"}},
        {{"", "", "BANK", "B-001"}, {"ALF02"}},
        {{"", "", "", "", "DEPO", "D-0001"}, {"ALF01", "ALF02"}},
        {{"", "", "", "", "", "D-0003"}, {"GAM01"}},
        {{"", "", "", "", "", "0003"}, {}},
        {{"GAMMA", "GAM01", "BANK", "B-0003", "DEPO", "D-0003"}, {"GAM01"}},
        {{}, {"ALF01", "ALF02", "BET01", "GAM01"}},
    };
    for (const auto& c : cases) {
        Type(page->GetFilterStrip(), c.texts);
        Apply(*page, *data);
        EXPECT_EQ(Listed(), c.listed) << c.texts.join(u';').toStdString();
        EXPECT_EQ(List().CountShownRows(), c.listed.size()) << c.texts.join(u';').toStdString();
    }
}

TEST_F(AdminSettlPairsPage, ARowThatAChangeTakesOutOfTheFilterLeavesTheList)
{
    Type(page->GetFilterStrip(), {"ALFA"});
    Apply(*page, *data);
    ASSERT_EQ(Listed(), (QStringList{"ALF01", "ALF02"}));
    const std::vector<std::uint32_t> alf02 = sandbox.Exchange().FindRows("SettlPair", "settl_pair", "ALF02");
    ASSERT_EQ(alf02.size(), 1u);

    Change("SettlPair", alf02[0], {{"firm_name", "ZETA"}});
    ASSERT_TRUE(WaitUntil([&] { return Listed() == QStringList{"ALF01"}; })) << Listed().join(u',').toStdString();
    PumpPosts();
    EXPECT_EQ(List().CountShownRows(), 1);
    Change("SettlPair", alf02[0], {{"firm_name", "ALFA"}});
    ASSERT_TRUE(WaitUntil([&] { return Listed().size() == 2; })) << Listed().join(u',').toStdString();
}

// After changed texts the page waits up to a second for the reloaded table, without the table lock
// (the stream needs it to load); unchanged texts neither reopen nor wait. "Reset" alone does neither.
TEST_F(AdminSettlPairsPage, WaitsForTheReloadOnlyAfterAReopenAndNeverUnderTheTableLock)
{
    const std::size_t atStart = data->Waits().size();
    Type(page->GetFilterStrip(), {"", "ALF"});
    Apply(*page, *data);
    ASSERT_EQ(data->opens, 1);
    std::vector<CountedPairs::Wait> waits = data->Waits();
    ASSERT_EQ(waits.size(), atStart + 1);
    EXPECT_EQ(waits.back().milliseconds, CAdminSettlPairWnd::kReloadWait);
    EXPECT_FALSE(waits.back().underLock);
    EXPECT_EQ(Listed(), (QStringList{"ALF01", "ALF02"}));

    Apply(*page, *data);
    Click(page->GetFilterStrip(), IDC_RESET_FILTER);
    PumpPosts();
    EXPECT_EQ(data->opens, 1);
    EXPECT_EQ(data->Waits().size(), atStart + 1);
    EXPECT_EQ(data->FilterTexts(), (QStringList{"", "ALF", "", "", "", ""}));
    EXPECT_EQ(Listed(), (QStringList{"ALF01", "ALF02"}));
}

TEST_F(AdminSettlPairsPage, Screenshot)
{
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    data->LoadColors();
    Type(page->GetFilterStrip(), {"", "", "", "", "DEPO"});
    Apply(*page, *data);
    EXPECT_NE(GetAppColor(data->GetColorFolder(), list_colors::kBk), data->GetRowTextColor(0)) << "readable rows";
    List().SetFocusRow(1, FALSE);
    Screenshot(*page, List(), QStringLiteral("admin-settlement-pairs.png"));
    g_pAppColorTable = nullptr;
}

}  // namespace
