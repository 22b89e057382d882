// The "Admin Bonds" and "Guarantee" pages over the sandbox exchange: the bond filter strip and its
// dialog, the menus of a percent-quoted instrument, and the header sorts of both lists.
#include "shell/admin/AdminBondFilterDlg.h"
#include "shell/admin/AdminBondWnd.h"
#include "shell/admin/LegalLimitWnd.h"
#include "shell/tests/AdminPageTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/resources/AdminBondSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/os/Profile.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Menu.h"
#include "tables/CurrencyDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// The sandbox with the global instruments and payment currencies the pages read, and the shared sort
// settings back at their start values.
class BondPages : public AdminPageTest {
protected:
    void SetUp() override
    {
        AdminPageTest::SetUp();
        if (HasFatalFailure())
            return;
        GetProfileWriter().Reset(app_->m_pszProfileName);
        SetTableServices(&services);
        BondSortOrder = BondOrder{};
        g_legalLimitSortColumn = 0;
        g_legalLimitSortDirection = 1;
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, registry);
        payment = std::make_unique<WholeTable<CPaymentCurrencyDataObject>>(registry);
        g_pIssuesWideDataObject = issues.get();
        g_pPaymentCurrencyDataObject = payment.get();
        ASSERT_TRUE(WaitUntil([&] { return issues->GetCount() >= 6 && payment->GetCount() >= 4; }));
    }
    void TearDown() override
    {
        g_pIssuesWideDataObject = nullptr;
        g_pPaymentCurrencyDataObject = nullptr;
        payment.reset();
        issues.reset();
        SetTableServices(nullptr);
        AdminPageTest::TearDown();
    }
    template <class W>
    static void CreatePage(W& page, const char* caption)
    {
        AdminPageTest::CreatePage(page, caption, RECT{40, 40, 700, 340});
    }
    // A left click in the middle of the caption of the column with that definition.
    template <class Composite>
    static void ClickCaption(Composite& composite, int definition)
    {
        const CSizeInfoEx& layout = *composite.GetSizeInfo();
        for (int column = 0; column < layout.GetColumnCount(); ++column) {
            if (layout.GetColumnId(column) != definition)
                continue;
            const RECT r = layout.GetColumnRect(column);
            QTest::mouseClick(composite.GetClientWidget(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((r.left + r.right) / 2, 5));
            return;
        }
        ADD_FAILURE() << "no shown column " << definition;
    }
    // The record ids of the table object's rows, in row order.
    static std::vector<int> RowIds(CFEDataObject& data)
    {
        TableLock lock(data.Lock());
        std::vector<int> ids;
        for (int row = 0; data.SelectItem(row); ++row)
            ids.push_back(data.GetCurrentId());
        return ids;
    }
    // The view-currency items the window's context menu carries when it asks for them (as a linked
    // window's menu does): the request joined by the window's menu flags.
    template <class W>
    static int CurrencyItems(W& window)
    {
        Menu menu;
        menu.CreatePopupMenu();
        ViewRateItems rates;
        AppendViewCurrencyMenu(rates, 0x01 | window.GetMenuFlags(), menu);
        int items = 0;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT id = menu.GetMenuItemID(i);
            items += id >= IDC_RATEFIRST && id <= IDC_RATELAST;
        }
        return items;
    }

    CToolkitTableServices services;
    std::unique_ptr<CIssuesWideDataObject> issues;
    std::unique_ptr<CPaymentCurrencyDataObject> payment;
};

// Runs whatever opens the bond filter dialog; the driver types into its edit and ends it with the button.
struct BondDialogAnswer {
    QString typed;
    bool typeIt = true;
    int button = IDOK;
};

class BondDialogDriver {
public:
    explicit BondDialogDriver(std::vector<BondDialogAnswer> answers, QString screenshot = {})
        : m_answers(std::move(answers)),
          m_screenshot(std::move(screenshot)),
          m_hook([this](ModalRequest& r) -> ModalAnswer {
              if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_BONDFILTER))
                  return std::nullopt;
              Answer(r);
              return std::nullopt;
          })
    {
    }
    int runs = 0;
    // What the edit showed when the dialog came up, whether it had the focus, and what it held at the end.
    QStringList shown;
    std::vector<bool> focused;
    QStringList ended;

private:
    void Answer(ModalRequest& r)
    {
        Window* dialog = Window::FromWidget(r.widget);
        auto* edit = r.widget->findChild<QLineEdit*>();
        if (!dialog || !edit || runs >= static_cast<int>(m_answers.size())) {
            ADD_FAILURE() << "unexpected bond filter dialog";
            if (dialog)
                user_input::ClickButton(dialog->GetDlgItem(IDCANCEL));
            return;
        }
        const BondDialogAnswer& answer = m_answers[runs++];
        shown << edit->text();
        Window* editWindow = dialog->GetDlgItem(IDC_BONDF_INSTRUMENT);
        focused.push_back(editWindow && WaitUntil([&] { return Window::GetFocus() == editWindow; }, 5000));
        if (answer.typeIt) {
            edit->clear();
            QTest::keyClicks(edit, answer.typed);
        }
        ended << edit->text();
        if (!m_screenshot.isEmpty())
            SaveScreenshot(r.widget, m_screenshot);
        user_input::ClickButton(dialog->GetDlgItem(answer.button));
    }

    std::vector<BondDialogAnswer> m_answers;
    QString m_screenshot;
    ScopedModalHook m_hook;
};

// --- the bond filter dialog

TEST_F(BondPages, TheBondFilterDialogEditsTheInstrumentInCapitalsAndOnlyOKTakesItBack)
{
    InstallAdminBondFilterDialog();
    const struct {
        const char* before;
        BondDialogAnswer answer;
        bool accepted;
        const char* after;
    } cases[] = {
        {"", {"bond26", true, IDOK}, true, "BOND26"},
        {"BOND26", {"pctb1", true, IDCANCEL}, false, "BOND26"},
        {"BOND26", {"", true, IDOK}, true, ""},
        {"NWND", {"", false, IDOK}, true, "NWND"},
    };
    for (const auto& c : cases) {
        CAdminBondFilter filter;
        filter.m_strInstrument = QString::fromLatin1(c.before);
        BondDialogDriver driver({c.answer});
        EXPECT_EQ(filter.EditDialog(), c.accepted) << c.before << " -> " << c.answer.typed.toStdString();
        ASSERT_EQ(driver.runs, 1);
        EXPECT_EQ(driver.shown.value(0), QString::fromLatin1(c.before)) << "the dialog shows the filter's text";
        EXPECT_TRUE(driver.focused.at(0)) << "the edit has the focus";
        EXPECT_EQ(filter.m_strInstrument, QString::fromLatin1(c.after));
        EXPECT_EQ(filter.GetDescription(), QString::fromLatin1(c.after));
    }
}

TEST_F(BondPages, BondFilterDialogScreenshot)
{
    InstallAdminBondFilterDialog();
    CAdminBondFilter filter;
    BondDialogDriver driver({{"bond26", true, IDOK}}, QStringLiteral("bond-filter-dialog.png"));
    EXPECT_TRUE(filter.EditDialog());
    EXPECT_EQ(driver.ended.value(0), QStringLiteral("BOND26"));
}

// --- Admin Bonds

// The data set's three BOND26 rows (15, 16 and 17 December) and two rows of a percent-quoted instrument
// PCTB1 (18 and 20 December), the later one with the nkd_1 of BOND26's 16 December.
class AdminBondPage : public BondPages {
protected:
    void SetUp() override
    {
        BondPages::SetUp();
        if (HasFatalFailure())
            return;
        pctIssue = Insert("Issue", {{"name", "PCTB1"}, {"full_name", "Percent Bond One"}, {"currency", "PCT"},
                                    {"price_currency", "PCT"}, {"deleted", " "}});
        ASSERT_TRUE(WaitUntil([&] {
            CIssuesWideItem issue(QStringLiteral("PCTB1"));
            return LookupIssue(issue);
        }));
        const std::string issue = std::to_string(pctIssue);
        p18 = Insert("Bond", {{"issueID", issue}, {"delivery_date", "2026/12/18 00:00:00.00"}, {"nkd_1", "5.00000"}});
        p20 = Insert("Bond", {{"issueID", issue}, {"delivery_date", "2026/12/20 00:00:00.00"}, {"nkd_1", "12.46575"}});
        page = std::make_unique<CAdminBondWnd>(registry);
        CreatePage(*page, "Admin Bonds");
        ASSERT_TRUE(WaitUntil([&] { return Reloaded() && Bonds().GetCount() == 5; })) << Bonds().GetCount();
    }
    void TearDown() override
    {
        page.reset();
        BondPages::TearDown();
    }
    CAdminBondFilteredDataObject& Bonds() { return *page->GetListComposite().GetDataObject(); }
    CFEListWnd& List() { return page->GetListComposite().GetListWindow(); }
    // The rows fetched again since the last (re)opening, with the filter then in force.
    bool Reloaded() { return Bonds().IsSynchronized(); }
    // Sets the filter as the user does: "Set Filter..." with the text typed, then "Use filter" as asked.
    void SetFilter(const char* instrument, bool use)
    {
        BondDialogDriver driver({{QString::fromLatin1(instrument)}});
        Click(IDC_SETFILTER);
        EXPECT_EQ(driver.runs, 1);
        if ((page->GetFilter().m_nUseFilter != 0) != use)
            Click(IDC_USEFILTER);
        EXPECT_EQ(page->GetFilter().m_nUseFilter != 0, use);
    }
    void Click(UINT id)
    {
        user_input::ClickButton(page->GetFilterPanel().GetDlgItem(id));
        PumpPosts();
    }

    std::uint32_t pctIssue = 0;
    const int b15 = 1, b16 = 2, b17 = 3;
    int p18 = 0, p20 = 0;
    std::unique_ptr<CAdminBondWnd> page;
};

TEST_F(AdminBondPage, IsThePagesSortingListUnderItsFilterStripWithItsCommandCaptionAndKey)
{
    EXPECT_EQ(page->GetListWnd(), &List());
    EXPECT_EQ(page->GetListComposite().GetDlgCtrlID(), 1000);
    EXPECT_EQ(page->GetNewWindowCommand(), ID_WINDOW_ADMIN_BOND);
    EXPECT_EQ(page->GetNewWindowText(), QStringLiteral("Admin Bonds"));
    EXPECT_EQ(page->QuerySettingsKey(), QStringLiteral("CAdminBondWnd"));
    EXPECT_EQ(page->GetFilterPanel().QuerySettingsKey(), QStringLiteral("CAdminBondFilterPanel"));
    EXPECT_EQ(Bonds().m_pFilter, &page->GetFilter());
    EXPECT_EQ(page->GetFilterPanel().GetFilter(), &page->GetFilter());
    RECT strip{}, list{};
    page->GetFilterPanel().GetWindowRect(&strip);
    page->GetListComposite().GetWindowRect(&list);
    EXPECT_EQ(list.top, strip.bottom) << "the list stands right under the strip";
    EXPECT_EQ(list.right - list.left, strip.right - strip.left);
    const RECT client = page->GetClientRect();
    EXPECT_EQ(list.right - list.left, client.right - client.left);
}

// The filter admits one instrument's rows (its name without regard to case); while that instrument is
// quoted in percent, the list's and the strip's menus offer no view currencies.
TEST_F(AdminBondPage, APercentInstrumentsFilterTakesTheCurrencyItemsOutOfBothMenusAndClearingItBringsThemBack)
{
    CAdminBondFilterPanel& panel = page->GetFilterPanel();
    const int all = CurrencyItems(List());
    ASSERT_GT(all, 0) << "the payment currencies are listed";
    EXPECT_EQ(CurrencyItems(panel), all);

    const struct {
        const char* instrument;
        bool use;
        std::vector<int> rows;
        bool currencies;
    } steps[] = {
        {"PCTB1", true, {p18, p20}, false},
        {"", true, {b15, b16, b17, p18, p20}, true},
        {"pctb1", true, {p18, p20}, false},
        {"pctb1", false, {b15, b16, b17, p18, p20}, true},
        {"BOND26", true, {b15, b16, b17}, true},
        {"PCTB1", true, {p18, p20}, false},
        {"NOSUCH", true, {}, true},
    };
    for (const auto& s : steps) {
        SetFilter(s.instrument, s.use);
        std::vector<int> expected = s.rows;
        ASSERT_TRUE(WaitUntil([&] {
            if (!Reloaded())
                return false;
            std::vector<int> ids = RowIds(Bonds());
            std::sort(ids.begin(), ids.end());
            return ids == expected;
        })) << s.instrument << " use " << s.use;
        const int flags = s.currencies ? 0 : 0x80;
        EXPECT_EQ(List().GetMenuFlags(), flags) << s.instrument << " use " << s.use;
        EXPECT_EQ(page->GetFilterPanel().GetMenuFlags(), flags);
        EXPECT_EQ(CurrencyItems(List()), s.currencies ? all : 0) << s.instrument << " use " << s.use;
        EXPECT_EQ(CurrencyItems(panel), s.currencies ? all : 0) << s.instrument << " use " << s.use;
    }
}

// A new page takes the use flag from [AdminBondFilter] and starts with no instrument; a page on a
// percent instrument is told so at its creation.
TEST_F(AdminBondPage, KeepsOnlyTheUseFlagAndAppliesTheMenuRuleAtCreation)
{
    SetFilter("PCTB1", true);
    page.reset();
    EXPECT_EQ(GetPrivateProfileInt("AdminBondFilter", "UseFilter", -1, app_->m_pszProfileName.toStdString().c_str()),
              1);
    page = std::make_unique<CAdminBondWnd>(registry);
    EXPECT_EQ(page->GetFilter().m_nUseFilter, 1);
    EXPECT_TRUE(page->GetFilter().m_strInstrument.isEmpty());
    page->GetFilter().m_strInstrument = QStringLiteral("PCTB1");
    CreatePage(*page, "Admin Bonds");
    EXPECT_EQ(List().GetMenuFlags(), 0x80);
    EXPECT_EQ(page->GetFilterPanel().IsDlgButtonChecked(IDC_USEFILTER), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(page->GetFilterPanel().GetDlgItemText(IDC_FILTERDESC), QStringLiteral("PCTB1"));
    ASSERT_TRUE(WaitUntil([&] { return Reloaded() && RowIds(Bonds()).size() == 2; })) << RowIds(Bonds()).size();
}

// Clicks on the captions, in turn. "Nkd2" sorts by nothing, so it leaves every row where it was; a column
// clicked again turns its direction round; equal values keep their order.
TEST_F(AdminBondPage, ACaptionClickSortsAndNkd2KeepsTheOrder)
{
    enum { kInstr, kDate, kNkd1, kNkd2 };
    const std::vector<int> byDate = {b15, b16, b17, p18, p20};
    const std::vector<int> byNkd1 = {b17, b16, p20, b15, p18};
    const std::vector<int> byDateDown = {p20, p18, b17, b16, b15};
    const struct {
        int column;
        BondOrder order;
        std::vector<int> rows;
    } clicks[] = {
        {kDate, {1, 1}, byDate},
        {kNkd2, {3, 1}, byDate},
        {kNkd2, {3, -1}, byDate},
        {kNkd1, {2, 1}, byNkd1},  // the greater value first; B16 and P20 tie and keep the date order
        {kNkd2, {3, 1}, byNkd1},
        {kDate, {1, 1}, byDate},
        {kDate, {1, -1}, byDateDown},
        {kNkd2, {3, 1}, byDateDown},
        {kInstr, {0, 1}, {p18, p20, b15, b16, b17}},  // the greater name first, then the earlier date
        {kInstr, {0, -1}, {b17, b16, b15, p20, p18}},
        {kNkd2, {3, 1}, {b17, b16, b15, p20, p18}},
    };
    int step = 0;
    for (const auto& c : clicks) {
        ClickCaption(page->GetListComposite(), c.column);
        EXPECT_EQ(BondSortOrder.column, c.order.column) << "step " << step;
        EXPECT_EQ(BondSortOrder.direction, c.order.direction) << "step " << step;
        EXPECT_EQ(RowIds(Bonds()), c.rows) << "step " << step;
        ++step;
    }
}

TEST_F(AdminBondPage, Screenshot)
{
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    Bonds().LoadColors();
    SetFilter("BOND26", true);
    ASSERT_TRUE(WaitUntil([&] { return Reloaded() && RowIds(Bonds()).size() == 3; }));
    ClickCaption(page->GetListComposite(), 1);
    // Wide enough for the texts, as a user drags them.
    CSizeInfoEx& layout = *page->GetListComposite().GetSizeInfo();
    for (int column = 0; column < layout.GetColumnCount(); ++column)
        layout.SetColumnWidth(column, std::max(layout.GetColumnWidth(column),
                                               List().ColumnTextWidth(layout.GetColumnId(column)) + 12));
    page->GetListComposite().Invalidate();
    List().SetFocusRow(1, FALSE);
    Screenshot(*page, List(), QStringLiteral("admin-bonds.png"));
    g_pAppColorTable = nullptr;
}

// --- Guarantee

// The data set's three limits and two more, so that every column has ties:
//   ALFA/ALF01 900 000 450 000 1 000 000    BETA/BET01 480 000 200 000 500 000
//   GAMMA/GAM01 250 000 100 000 250 000     ALFA/ALF02 480 000 100 000 500 000
//   BETA/ALF01 250 000 450 000 1 000 000
class GuaranteePage : public BondPages {
protected:
    void SetUp() override
    {
        BondPages::SetUp();
        if (HasFatalFailure())
            return;
        Insert("LegalLimit", {{"firm_name", "ALFA"}, {"settl_pair", "ALF02"}, {"free", "480000.00"},
                              {"freeCC", "100000.00"}, {"totalCC", "500000.00"}});
        Insert("LegalLimit", {{"firm_name", "BETA"}, {"settl_pair", "ALF01"}, {"free", "250000.00"},
                              {"freeCC", "450000.00"}, {"totalCC", "1000000.00"}});
        // As start-up makes it: not opened by its constructor.
        limits = std::make_unique<WholeTable<CLegalLimitDataObject>>(registry);
        g_pLegalLimitDataObject = limits.get();
    }
    void OpenLimits()
    {
        limits->Open(1);
        ASSERT_TRUE(WaitUntil([&] { return limits->GetCount() == 5; })) << limits->GetCount();
    }
    void TearDown() override
    {
        g_pLegalLimitDataObject = nullptr;
        limits.reset();
        BondPages::TearDown();
    }
    // What a page's list shows: "firm/customer" per row, in row order.
    static QStringList Shown(CLegalLimitWnd& page)
    {
        QString text;
        page.GetListComposite().GetListWindow().BuildText(text, u'\t');
        QStringList rows = text.split(u'\n', Qt::SkipEmptyParts);
        if (!rows.isEmpty())
            rows.removeFirst();  // the captions
        for (QString& row : rows) {
            const QStringList cells = row.split(u'\t');
            row = cells.value(0) + u'/' + cells.value(1);
        }
        return rows;
    }

    std::unique_ptr<CLegalLimitDataObject> limits;
};

TEST_F(GuaranteePage, ShowsTheGlobalLegalLimitsWithItsCommandCaptionAndKeyAndLeavesThemWhenItGoes)
{
    {
        ASSERT_EQ(limits->State(), 0);
        CLegalLimitWnd page;
        CreatePage(page, "Guarantee");
        ASSERT_TRUE(WaitUntil([&] { return limits->GetCount() == 5; })) << "the page opened the table";
        EXPECT_EQ(page.GetListComposite().GetDataObject(), limits.get());
        EXPECT_EQ(page.GetListWnd(), &page.GetListComposite().GetListWindow());
        EXPECT_EQ(page.GetListComposite().GetDlgCtrlID(), 1000);
        EXPECT_EQ(page.GetNewWindowCommand(), ID_WINDOW_LEGAL_LIMIT);
        EXPECT_EQ(page.GetNewWindowText(), QStringLiteral("Guarantee"));
        EXPECT_EQ(page.QuerySettingsKey(), QStringLiteral("CLegalLimitWnd"));
        EXPECT_EQ(Shown(page).size(), 5);
    }
    EXPECT_EQ(limits->GetCount(), 5);
    EXPECT_NE(limits->State(), 0) << "the global table stays open";
}

// Each column ascending (first click), then descending (second click): the sort key, then its ties by
// firm and customer (or customer then firm), the whole comparison turned round for descending. A second
// page over the same table shows the same order without being clicked.
TEST_F(GuaranteePage, EveryColumnSortsBothWaysWithItsTiesAndASecondListFollows)
{
    OpenLimits();
    CLegalLimitWnd page;
    CreatePage(page, "Guarantee");
    CLegalLimitWnd other;
    CreatePage(other, "Guarantee 2");
    const struct {
        int column;
        QStringList ascending;
    } columns[] = {
        {0, {"ALFA/ALF01", "ALFA/ALF02", "BETA/ALF01", "BETA/BET01", "GAMMA/GAM01"}},
        {1, {"ALFA/ALF01", "BETA/ALF01", "ALFA/ALF02", "BETA/BET01", "GAMMA/GAM01"}},
        {2, {"BETA/ALF01", "GAMMA/GAM01", "ALFA/ALF02", "BETA/BET01", "ALFA/ALF01"}},
        {3, {"ALFA/ALF02", "GAMMA/GAM01", "BETA/BET01", "ALFA/ALF01", "BETA/ALF01"}},
        {4, {"GAMMA/GAM01", "ALFA/ALF02", "BETA/BET01", "ALFA/ALF01", "BETA/ALF01"}},
    };
    for (const auto& c : columns) {
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        for (const auto& [direction, expected] : {std::pair{1, c.ascending}, std::pair{-1, descending}}) {
            ClickCaption(page.GetListComposite(), c.column);
            EXPECT_EQ(g_legalLimitSortColumn, c.column);
            EXPECT_EQ(g_legalLimitSortDirection, direction);
            EXPECT_EQ(Shown(page), expected) << "column " << c.column << " direction " << direction;
            EXPECT_EQ(Shown(other), expected) << "the other list, column " << c.column << " direction " << direction;
        }
    }
}

TEST_F(GuaranteePage, Screenshot)
{
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    OpenLimits();
    limits->LoadColors();
    CLegalLimitWnd page;
    CreatePage(page, "Guarantee");
    ClickCaption(page.GetListComposite(), 2);
    page.GetListComposite().GetListWindow().SetFocusRow(1, FALSE);
    Screenshot(page, page.GetListComposite().GetListWindow(), QStringLiteral("admin-guarantee.png"));
    g_pAppColorTable = nullptr;
}

}  // namespace
