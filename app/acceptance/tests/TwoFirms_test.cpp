// Two firms' traders, each at a workstation of their own, meet at the exchange on the network (the
// market's data set, the other traders still): ALFA's trader reports a trade with BETA from the Trade
// Report page; BETA's trader finds it among the firm's reports, opens it and affirms it; ALFA's trader
// sees it completed. ALFA's trader cannot affirm ALFA's own report, and ALFA's pages list only ALFA's
// customers (settlement pairs) and money, as the data set holds them.
//
// One exchange serves the suite; each workstation runs in a run folder of its own user, one run after
// another, and only what a trader touches and sees is used.
#include "app/acceptance/tests/Workstation.h"

#include "assets/resources/AssetWithDrawSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/ui/Window.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace two_firms {
namespace {

const QString kMarket = QStringLiteral(VANTOR_TESTDATA_DIR "/market");

// --- the data set

using DataRow = QHash<QString, QString>;

// The rows of one of the data set's tables whose column holds the value (every row without a column).
std::vector<DataRow> DataSetRows(const QString& table, const QString& column = {}, const QString& value = {})
{
    std::vector<DataRow> rows;
    QFile file(kMarket + QLatin1Char('/') + table + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QStringList captions;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        if (captions.isEmpty()) {
            captions = cells;
            continue;
        }
        DataRow row;
        for (int i = 0; i < captions.size() && i < cells.size(); ++i)
            row.insert(captions[i], cells[i]);
        if (column.isEmpty() || row.value(column) == value)
            rows.push_back(row);
    }
    return rows;
}

// A firm's trader of the data set: the workstation user and its password.
struct Trader {
    QString user;
    QString password;
};

Trader TraderOf(const QString& firm)
{
    for (const DataRow& row : DataSetRows(QStringLiteral("Workstation"), QStringLiteral("firm_name"), firm))
        if (row.value(QStringLiteral("properties")) == QStringLiteral("T"))
            return {firm + u'@' + row.value(QStringLiteral("name")), row.value(QStringLiteral("password"))};
    return {};
}

// --- what the trader sees

QWidget* ControlWidget(Window* parent, int id)
{
    Window* control = parent ? parent->GetDlgItem(id) : nullptr;
    return control ? control->GetWidget() : nullptr;
}

QString ControlText(Window* parent, int id)
{
    QWidget* w = ControlWidget(parent, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().trimmed();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText().trimmed();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().trimmed();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().remove(QRegularExpression(QStringLiteral("&(?!&)"))).trimmed();
    return {};
}

bool ControlEnabled(Window* parent, int id)
{
    QWidget* w = ControlWidget(parent, id);
    return w && w->isVisible() && w->isEnabled();
}

// The items a combo box offers when its list is dropped down, as a user reads them.
QStringList ComboItems(Window* parent, int id)
{
    auto* combo = qobject_cast<QComboBox*>(ControlWidget(parent, id));
    if (!combo || !combo->isEnabled())
        return {};
    // A click drops the list down (a data combo fills itself when it gets the focus).
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QCoreApplication::processEvents();
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemText(i).trimmed().isEmpty())
            items << combo->itemText(i).trimmed();
    combo->hidePopup();
    QCoreApplication::processEvents();
    return items;
}

// The shown list of a page whose captions begin with that one.
CFEListWnd* ListOf(Window* page, const QString& firstCaption)
{
    for (CFEListWnd* list : Workstation::ShownLists(page ? page->GetWidget() : nullptr))
        if (ReadList(list).captions.value(0) == firstCaption)
            return list;
    return nullptr;
}

// An amount as a list shows it: grouped by blanks or commas.
double Number(QString text)
{
    text.remove(u',').remove(u' ').remove(u'\'');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : -1;
}

// --- the trade report

// The Reports page's row of the report; -1 while it is not listed.
int ReportRow(Workstation& w, const QString& number, Shown* shown)
{
    if (!Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Reports")))
        return -1;
    *shown = ReadList(ListOf(w.UpperPage(), QStringLiteral("Instr")));
    for (std::size_t i = 0; i < shown->rows.size(); ++i)
        if (shown->Cell(i, QStringLiteral("Trans")).toUInt() == number.toUInt())
            return static_cast<int>(i);
    return -1;
}

// Waits until the report is listed in that state (the Stat column); its row, or -1.
int ReportRowInState(Workstation& w, const QString& number, const QString& state, Shown* shown)
{
    int row = -1;
    Workstation::WaitUntil(
        [&] {
            row = ReportRow(w, number, shown);
            return row >= 0 && shown->Cell(static_cast<std::size_t>(row), QStringLiteral("Stat")) == state;
        },
        10000);
    return row >= 0 && shown->Cell(static_cast<std::size_t>(row), QStringLiteral("Stat")) == state ? row : -1;
}

// The report opened on the Trade Report page by a double click on its row of the Reports page, as a
// trader opens it; the page, or null when it did not come up with the report.
Window* OpenReport(Workstation& w, const QString& number, Seen* seen)
{
    Shown reports;
    const int row = ReportRow(w, number, &reports);
    if (row < 0)
        return nullptr;
    CFEListWnd* list = ListOf(w.UpperPage(), QStringLiteral("Instr"));
    *seen = w.Observe([&] { Workstation::DoubleClickRow(list, row); }, {},
                      [](const Seen& s) { return s.lowerTab == QStringLiteral("Trade Report"); });
    Window* page = w.LowerPage();
    if (Workstation::CurrentTab(w.LowerTabs()) != QStringLiteral("Trade Report") ||
        !Workstation::WaitUntil([&] { return ControlText(page, IDC_NUMBER).toUInt() == number.toUInt(); }, 5000))
        return nullptr;
    return page;
}

// The firm's pages list the firm's customers (settlement pairs) and money as the data set holds them,
// and nothing of another firm's: the customers the Trade Report page offers for GOMIQ (the firm's pairs
// of GOMIQ's account set, its pair in GOMIQ's settlement currency among them), the Assets Withdrawal
// page's customers (every usable pair of the firm's), and the Assets page: the firm's pairs with their
// accounts, and under each pair the money on its bank account and the securities on its depository
// account.
void ExpectOnlyTheFirmsPairsAndMoney(Workstation& w, const QString& firm)
{
    const std::vector<DataRow> gomiq =
        DataSetRows(QStringLiteral("Issue"), QStringLiteral("name"), QStringLiteral("GOMIQ"));
    ASSERT_EQ(gomiq.size(), 1u);
    const QString accountSet = gomiq.front().value(QStringLiteral("depo_accounts"));
    const QString currency = gomiq.front().value(QStringLiteral("settl_currency"));
    const std::vector<DataRow> pairs = DataSetRows(QStringLiteral("SettlPair"), QStringLiteral("firm_name"), firm);
    const std::vector<DataRow> assets = DataSetRows(QStringLiteral("Asset"), QStringLiteral("firm_name"), firm);
    ASSERT_FALSE(pairs.empty() || assets.empty());
    std::set<QString> ofAccountSet, inCurrency, usable, pairRows;
    for (const DataRow& pair : pairs) {
        const QString code = pair.value(QStringLiteral("settl_pair"));
        const bool ofGomiqs = pair.value(QStringLiteral("depo_accounts")) == accountSet;
        if (ofGomiqs)
            ofAccountSet.insert(code);
        if (ofGomiqs && pair.value(QStringLiteral("curr_code")) == currency)
            inCurrency.insert(code);
        if (pair.value(QStringLiteral("depo_accounts")) != QStringLiteral("NON"))
            usable.insert(code);
        const QStringList accounts{pair.value(QStringLiteral("depo_num")), pair.value(QStringLiteral("bank_num"))};
        pairRows.insert(QStringList{code, accounts.join(u'|')}.join(u'|'));
    }
    ASSERT_FALSE(inCurrency.empty()) << "the data set gives " << firm.toStdString() << " no pair for GOMIQ";
    // An asset row as the Assets page shows it: currency or instrument, issue code, account, available.
    const auto assetText = [](const QString& name, const QString& issue, const QString& code, const QString& account,
                              double available) {
        return QStringList{name, issue.trimmed(), code, account, QString::number(available, 'f', 2)}.join(u'|');
    };
    // The money on the pair's bank account and the issue rows of the securities on its depository
    // account (an instrument's summary row shows only above two issue rows or more: left aside).
    const auto rowsOfPair = [&](const DataRow& pair) {
        std::set<QString> rows;
        for (const DataRow& asset : assets) {
            const QString code = asset.value(QStringLiteral("code"));
            const QString account = asset.value(QStringLiteral("acct_num"));
            const bool money = asset.value(QStringLiteral("active_type")) == QStringLiteral("M");
            const bool onBank =
                code == pair.value(QStringLiteral("bank_code")) && account == pair.value(QStringLiteral("bank_num"));
            const bool onDepo =
                code == pair.value(QStringLiteral("depo_code")) && account == pair.value(QStringLiteral("depo_num"));
            if ((money && onBank) || (!money && onDepo && !asset.value(QStringLiteral("i_code")).trimmed().isEmpty()))
                rows.insert(assetText(asset.value(QStringLiteral("name")), asset.value(QStringLiteral("i_code")), code,
                                      account, Number(asset.value(QStringLiteral("free")))));
        }
        return rows;
    };
    const auto shownRows = [&](const Shown& list) {
        std::set<QString> rows;
        for (std::size_t i = 0; i < list.rows.size(); ++i) {
            const QString issue = list.Cell(i, QStringLiteral("RF Code"));
            if (issue.isEmpty() && list.Cell(i, QStringLiteral("Org Code")) == QStringLiteral("DEPO"))
                continue;  // a summary row
            rows.insert(assetText(list.Cell(i, QStringLiteral("Instr")), issue,
                                  list.Cell(i, QStringLiteral("Org Code")), list.Cell(i, QStringLiteral("Acct Num")),
                                  Number(list.Cell(i, QStringLiteral("Available")))));
        }
        return rows;
    };
    const auto join = [](const std::set<QString>& texts) {
        return QStringList(texts.begin(), texts.end()).join(u' ').toStdString();
    };
    std::set<QString> offered;
    // Whether the combo offers every one of `all` (what it offers in `offered`).
    const auto offers = [&](Window* page, int combo, const std::set<QString>& all) {
        const QStringList items = ComboItems(page, combo);
        offered = std::set<QString>(items.begin(), items.end());
        return std::includes(offered.begin(), offered.end(), all.begin(), all.end());
    };

    // The Trade Report page's customers for GOMIQ.
    ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Trade Report")));
    Window* report = w.LowerPage();
    EXPECT_TRUE(Workstation::ClickControl(report, IDCANCEL));  // Reset: a new report
    ASSERT_TRUE(Workstation::WaitUntil(
        [&] { return Workstation::PickComboItem(report, IDC_ISSUE, QStringLiteral("GOMIQ")); }, 10000));
    // The page takes the instrument a moment later: its name shows, its customers follow it.
    const QString name = gomiq.front().value(QStringLiteral("full_name"));
    ASSERT_TRUE(Workstation::WaitUntil([&] { return ControlText(report, IDC_ISSUE_DESCR) == name; }, 5000))
        << "the page shows '" << ControlText(report, IDC_ISSUE_DESCR).toStdString() << "' for GOMIQ";
    EXPECT_TRUE(Workstation::WaitUntil([&] { return offers(report, IDC_CUSTOMER, inCurrency); }, 5000))
        << "the Trade Report page's customers for GOMIQ: " << join(offered) << "; " << firm.toStdString()
        << "'s in GOMIQ's currency: " << join(inCurrency);
    EXPECT_TRUE(std::includes(ofAccountSet.begin(), ofAccountSet.end(), offered.begin(), offered.end()))
        << "the Trade Report page's customers for GOMIQ: " << join(offered) << "; " << firm.toStdString()
        << "'s of GOMIQ's account set: " << join(ofAccountSet);

    // The Assets Withdrawal page's customers.
    ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Assets Withdrawal")));
    Window* withdrawal = w.LowerPage();
    Workstation::WaitUntil([&] { return offers(withdrawal, IDC_AW_CUSTOMER, usable); }, 5000);
    EXPECT_EQ(join(offered), join(usable)) << "the Assets Withdrawal page's customers";

    // The Assets page: the pairs on the left; for the pair chosen, its assets on the right.
    ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Assets")));
    Window* page = w.UpperPage();
    CFEListWnd* pairList = ListOf(page, QStringLiteral("Customer"));
    CFEListWnd* assetList = ListOf(page, QStringLiteral("Instr"));
    ASSERT_TRUE(pairList && assetList) << Workstation::ShownLists(page->GetWidget()).size() << " lists shown";
    Shown listed;
    std::set<QString> shownPairs;
    Workstation::WaitUntil(
        [&] {
            listed = ReadList(pairList);
            shownPairs.clear();
            for (std::size_t i = 0; i < listed.rows.size(); ++i)
                shownPairs.insert(QStringList{listed.Cell(i, QStringLiteral("Customer")),
                                              listed.Cell(i, QStringLiteral("Depo Account")),
                                              listed.Cell(i, QStringLiteral("Bank Account"))}
                                      .join(u'|'));
            return std::includes(shownPairs.begin(), shownPairs.end(), pairRows.begin(), pairRows.end());
        },
        5000);
    EXPECT_EQ(join(shownPairs), join(pairRows)) << "the Assets page's settlement pairs";
    for (const DataRow& pair : pairs) {
        const QString code = pair.value(QStringLiteral("settl_pair"));
        int row = -1;
        for (std::size_t i = 0; i < listed.rows.size() && row < 0; ++i)
            row = listed.Cell(i, QStringLiteral("Customer")) == code ? static_cast<int>(i) : -1;
        if (row < 0)
            continue;  // told above
        ASSERT_TRUE(Workstation::ClickRow(pairList, row));
        const std::set<QString> expected = rowsOfPair(pair);
        std::set<QString> shown;
        Workstation::WaitUntil([&] { return (shown = shownRows(ReadList(assetList))) == expected; }, 5000);
        EXPECT_EQ(join(shown), join(expected)) << code.toStdString() << "'s assets";
    }
}

}  // namespace

class TwoFirms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!NetworkExchange::ServerInstalled())
            return;
        s_alfa = TraderOf(QStringLiteral("ALFA"));
        s_beta = TraderOf(QStringLiteral("BETA"));
        s_exchange = std::make_unique<NetworkExchange>(kMarket, QStringList{QStringLiteral("Activity=0")});
        if (!s_exchange->IsValid())
            return;
        const auto folder = [](const Trader& trader) {
            return std::make_unique<RunFolder>(QStringList{kMarket, QStringLiteral("--user"), trader.user,
                                                           QStringLiteral("--exchange"), s_exchange->Dir()});
        };
        s_alfaFolder = folder(s_alfa);
        s_betaFolder = folder(s_beta);
    }
    static void TearDownTestSuite()
    {
        s_alfaFolder.reset();
        s_betaFolder.reset();
        s_exchange.reset();
    }
    void SetUp() override
    {
        if (!NetworkExchange::ServerInstalled())
            GTEST_SKIP() << "nats-server is not installed (scripts/setup.sh installs it): no exchange on the network";
        ASSERT_FALSE(s_alfa.user.isEmpty() || s_beta.user.isEmpty()) << "the data set names no trader of ALFA or BETA";
        ASSERT_TRUE(s_exchange && s_exchange->IsValid()) << (s_exchange ? s_exchange->Error().toStdString() : "");
        for (const auto* folder : {s_alfaFolder.get(), s_betaFolder.get()})
            ASSERT_TRUE(folder && folder->IsValid()) << (folder ? folder->Error().toStdString() : "");
    }
    // A run of the trader's workstation in its folder, with a clean log.
    static void RunAs(const Trader& trader, const RunFolder& folder, const std::function<void(Workstation&)>& session)
    {
        Workstation w(folder);
        LogWatch log(folder.LogPath());
        const int code = w.Run(session, trader.password);
        EXPECT_EQ(code, 0) << trader.user.toStdString() << ": " << w.StartError().toStdString();
        EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
        EXPECT_TRUE(w.Unobserved().empty());
    }
    // The end of the exchange's log, for a failure's message.
    static std::string ExchangeLog()
    {
        return s_exchange ? s_exchange->Log().right(4000).toStdString() : std::string();
    }

    static Trader s_alfa, s_beta;
    static std::unique_ptr<NetworkExchange> s_exchange;
    static std::unique_ptr<RunFolder> s_alfaFolder, s_betaFolder;
};

Trader TwoFirms::s_alfa;
Trader TwoFirms::s_beta;
std::unique_ptr<NetworkExchange> TwoFirms::s_exchange;
std::unique_ptr<RunFolder> TwoFirms::s_alfaFolder;
std::unique_ptr<RunFolder> TwoFirms::s_betaFolder;

// ALFA reports a purchase of 10 GOMIQ at 267.80 from BETA: reported, unconfirmed, and ALFA's own
// report offers ALFA no affirmation (Submit stays Submit and disabled, also when the report is opened
// from the Reports list). BETA's trader finds it on BETA's Reports page waiting for BETA ("ADV"),
// opens it, and the page offers Affirm; affirmed, it is completed for BETA ("CAC"). ALFA's trader
// then finds it completed ("COM") on the Reports page and on the Trade Report page, and ALFA's pages
// hold ALFA's customers and money only.
TEST_F(TwoFirms, ATradeReportIsAffirmedByTheOtherFirmAndEachFirmSeesOnlyItsOwnBooks)
{
    QString number;
    RunAs(s_alfa, *s_alfaFolder, [&](Workstation& w) {
        ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Trade Report")));
        Window* report = w.LowerPage();
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(report, IDC_ISSUE, QStringLiteral("GOMIQ")); }, 10000));
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(report, IDC_CONTRA, QStringLiteral("BETA")); }, 5000));
        ASSERT_TRUE(Workstation::TypeInto(report, IDC_PRICE, QStringLiteral("267.80")));
        ASSERT_TRUE(Workstation::TypeInto(report, IDC_QUANTITY, QStringLiteral("10")));
        const Seen submitted = w.Observe([&] { EXPECT_TRUE(Workstation::ClickControl(report, IDOK)); });
        ASSERT_EQ(ControlText(report, IDC_REPLY).toStdString(), "Trade reported")
            << submitted.Describe().toStdString() << "\n" << ExchangeLog();
        number = ControlText(report, IDC_NUMBER);
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(number).hasMatch()) << number.toStdString();
        EXPECT_EQ(ControlText(report, IDC_STATE).toStdString(), "UNC");
        // Nothing for ALFA to affirm: the report waits for BETA.
        EXPECT_EQ(ControlText(report, IDOK).toStdString(), "Submit");
        EXPECT_FALSE(ControlEnabled(report, IDOK)) << "ALFA's own report offers ALFA to send it again";

        // Opened again from the Reports list, as the trader looks at it: the same.
        Shown reports;
        const int row = ReportRowInState(w, number, QStringLiteral("UNC"), &reports);
        ASSERT_GE(row, 0) << "report " << number.toStdString() << " not listed as UNC:\n"
                          << reports.Describe().toStdString();
        EXPECT_EQ(reports.Cell(static_cast<std::size_t>(row), QStringLiteral("Contra")).toStdString(), "BETA");
        EXPECT_TRUE(Workstation::ClickControl(report, IDCANCEL));  // Reset: the page blank
        Seen opened;
        report = OpenReport(w, number, &opened);
        ASSERT_NE(report, nullptr) << opened.Describe().toStdString();
        EXPECT_EQ(ControlText(report, IDC_STATE).toStdString(), "UNC");
        EXPECT_EQ(ControlText(report, IDOK).toStdString(), "Submit");
        EXPECT_FALSE(ControlEnabled(report, IDOK)) << "ALFA is offered to affirm its own report";
    });
    ASSERT_FALSE(number.isEmpty());
    if (HasFatalFailure())
        return;

    RunAs(s_beta, *s_betaFolder, [&](Workstation& w) {
        Shown reports;
        const int row = ReportRowInState(w, number, QStringLiteral("ADV"), &reports);
        ASSERT_GE(row, 0) << "BETA's Reports page does not list report " << number.toStdString()
                          << " as waiting for BETA (ADV):\n"
                          << reports.Describe().toStdString();
        EXPECT_EQ(reports.Cell(static_cast<std::size_t>(row), QStringLiteral("Contra")).toStdString(), "ALFA");
        EXPECT_EQ(reports.Cell(static_cast<std::size_t>(row), QStringLiteral("Instr")).toStdString(), "GOMIQ");

        Seen opened;
        Window* report = OpenReport(w, number, &opened);
        ASSERT_NE(report, nullptr) << opened.Describe().toStdString();
        EXPECT_EQ(ControlText(report, IDC_STATE).toStdString(), "ADV");
        EXPECT_EQ(ControlText(report, IDC_CONTRA).toStdString(), "ALFA");
        ASSERT_EQ(ControlText(report, IDOK).toStdString(), "Affirm");
        ASSERT_TRUE(ControlEnabled(report, IDOK));
        const Seen affirmed = w.Observe([&] { EXPECT_TRUE(Workstation::ClickControl(report, IDOK)); });
        EXPECT_EQ(ControlText(report, IDC_REPLY).toStdString(), "Trade answered")
            << affirmed.Describe().toStdString() << "\n" << ExchangeLog();
        EXPECT_TRUE(
            Workstation::WaitUntil([&] { return ControlText(report, IDC_STATE) == QStringLiteral("CAC"); }, 5000))
            << "the page shows " << ControlText(report, IDC_STATE).toStdString();
        EXPECT_FALSE(ControlEnabled(report, IDOK)) << "the affirmed report offers to be affirmed again";
        EXPECT_GE(ReportRowInState(w, number, QStringLiteral("CAC"), &reports), 0) << reports.Describe().toStdString();
    });
    if (HasFatalFailure())
        return;

    RunAs(s_alfa, *s_alfaFolder, [&](Workstation& w) {
        Shown reports;
        EXPECT_GE(ReportRowInState(w, number, QStringLiteral("COM"), &reports), 0)
            << "ALFA's Reports page does not show report " << number.toStdString() << " completed:\n"
            << reports.Describe().toStdString();
        Seen opened;
        Window* report = OpenReport(w, number, &opened);
        ASSERT_NE(report, nullptr) << opened.Describe().toStdString();
        EXPECT_EQ(ControlText(report, IDC_STATE).toStdString(), "COM");
        EXPECT_FALSE(ControlEnabled(report, IDOK));

        ExpectOnlyTheFirmsPairsAndMoney(w, QStringLiteral("ALFA"));
    });
}

}  // namespace two_firms
