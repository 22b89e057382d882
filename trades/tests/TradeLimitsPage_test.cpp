// The Trade Report page over the sandbox's data set: the limits of both firms beside a dropped quote,
// the securities a sale may deliver followed live while a report is watched, the quantity suggestions
// menu, and printing to the print file and to a PDF printer.
#include "trades/tests/TradeFillSupport.h"

#include "trades/ReportPrint.h"
#include "trades/tests/TradePrintSupport.h"

#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/output/PrintSettings.h"

#include "platform/comm/LarnixLog.h"
#include "platform/ui/AccelTable.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Print.h"
#include "tables/Asset.h"
#include "tables/IssueCode.h"
#include "tables/Limit.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>

namespace trade_dlg_test {
namespace {

// A page that counts the watchers' messages it is sent.
class WatchCountingTradeDlg : public ScriptedTradeDlg {
public:
    using ScriptedTradeDlg::ScriptedTradeDlg;
    // The message is counted before the base class handles it and is still passed on, so counting
    // changes nothing the page does.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_WATCHCHANGED)
            ++watchMessages;
        return ScriptedTradeDlg::WindowProc(message, wParam, lParam);
    }
    int watchMessages = 0;
};

// The fixture owns whole tables of assets, limits and issue codes and publishes them through the
// global pointers for the time of a test. The page must be gone before the pointers are cleared,
// and the pointers cleared before the tables are freed. Tests that need rows of their own insert
// them, wait for them to arrive and build the page afterwards.
class TradeLimitsTest : public TradeFillTest {
protected:
    void SetUp() override
    {
        TradeFillTest::SetUp();
        // The expected texts are written the US English way, as in 434,000.00, so the locale is
        // fixed before a page formats an amount.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Ties the pay condition E to EUR. The quotes made with 'E' below get their settlement
        // currency, and so their payment rate, through it.
        InsertRegistry("bl_pay_condition", "E", "EUR");
        assets = std::make_unique<WholeTable<CAssetMyFirmDataObject>>(registry);
        limits = std::make_unique<WholeTable<CAdminLimitDataObject>>(registry);
        codes = std::make_unique<WholeTable<CAdminIssueCodeDataObject>>(registry);
        // A table that is already opening or open is left alone; reopening is for the closed ones.
        for (CFEDataObject* t : std::initializer_list<CFEDataObject*>{assets.get(), limits.get(), codes.get()})
            if (t->State() == kDsClosed)
                t->Reopen();
        // Synchronized tables are not enough by themselves: the wait also asks for the limit BETA
        // grants ALFA, so that a test cannot start with an empty limit table.
        ASSERT_TRUE(WaitUntil([&] {
            CLimitItem granted(QStringLiteral("BETA"), QStringLiteral("ALFA"));
            return assets->IsSynchronized() && limits->IsSynchronized() && codes->IsSynchronized() &&
                   limits->Find(granted);
        }));
        // The globals are set after the wait, so a page finds filled tables behind them. They
        // borrow the pointers; the fixture's unique_ptrs keep the ownership.
        g_pAssetMyFirmDataObject = assets.get();
        g_pAdminLimitDataObject = limits.get();
        g_pIssueCodeDataObject = codes.get();
    }
    void TearDown() override
    {
        // The page goes first, while the tables its watchers may refer to still exist. The globals
        // are cleared next, so that none of them points at a freed table, and the tables follow in
        // the reverse order of their creation.
        page.reset();
        g_pAssetMyFirmDataObject = nullptr;
        g_pAdminLimitDataObject = nullptr;
        g_pIssueCodeDataObject = nullptr;
        codes.reset();
        limits.reset();
        assets.reset();
        QLocale::setDefault(QLocale::system());
        TradeFillTest::TearDown();
    }
    // Builds the page with the message counter instead of the plain one. The fixture's page member
    // owns it, and the reference returned lasts until that member is reset or given another page,
    // as happens when this is called again.
    WatchCountingTradeDlg& MakeCountingPage()
    {
        auto made = std::make_unique<WatchCountingTradeDlg>(registry);
        // The reference is taken before the pointer is moved into the fixture, because made is
        // empty afterwards. It also keeps the derived type, which the tests need for
        // watchMessages.
        WatchCountingTradeDlg& p = *made;
        page = std::move(made);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which GoogleTest
        // allows in void functions alone. Insert below has the same reason.
        EXPECT_TRUE(p.Create(&host));
        p.MoveWindow(0, 0, 960, 220);
        return p;
    }
    // Changes a row on the exchange's side, not in the local table, so the new value reaches the
    // page later and a test has to wait for it. A failed ASSERT leaves this helper but not the
    // test that called it.
    void Change(const char* table, std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        ASSERT_TRUE(Exchange().ChangeRow(table, id, cells, &error)) << error;
    }
    // Returns the new row's id, which a test needs to change the row later or to recognise it in a
    // watcher. After a failed insert the test is marked as failed and goes on.
    std::uint32_t Insert(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(table, cells, &id, &error)) << error;
        return id;
    }
    // A holding of BOND26 in ALFA's depository account D-0001, whole (the blank code) or under one
    // issue code.
    std::uint32_t InsertBondHolding(const char* iCode, const char* free)
    {
        return Insert("Asset", {{"code", "DEPO"}, {"acct_num", "D-0001"}, {"name", "BOND26"}, {"i_code", iCode},
                                {"firm_name", "ALFA"}, {"active_type", "I"}, {"initial", "100.00"}, {"free", free},
                                {"blocked", "0.00"}, {"accounts", "A"}});
    }
    // A share of kind 12 in lots of 100, priced in dollars.
    void InsertShare(const char* name, const char* lot)
    {
        InsertIssue({{"name", name}, {"type", "0"}, {"issue_type", "12"}, {"currency", "USD"}, {"price_currency", "USD"},
                     {"settl_currency", "USD"}, {"depo_accounts", "A"}, {"nominal", "1"}, {"lot_DBQ", lot}});
        // The insert arrives asynchronously. Waiting until the issue can be looked up lets a test
        // hand over a quote on it or choose it straight away.
        ASSERT_TRUE(WaitUntil([&] {
            CIssuesWideItem item(QString::fromLatin1(name));
            return LookupIssue(item);
        }));
    }
    // The menu of the suggestions button as it would show: its items' texts, the command chosen.
    QStringList PressSuggestions(UINT choose, QImage* picture = nullptr)
    {
        QStringList shown;
        // The hook works while this object lives, so it is installed before the press. It captures
        // locals by reference, which holds because the menu is answered within Press.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::PopupMenu)
                return std::nullopt;
            auto* menu = static_cast<QMenu*>(r.widget);
            for (QAction* a : menu->actions())
                shown << a->text();
            if (picture) {
                // The menu is sized to its entries first, since it is grabbed without being shown.
                // It is then painted with its top left corner at the centre of the button, in the
                // page's coordinates.
                menu->adjustSize();
                *picture = page->GetWidget()->grab().toImage();
                QPainter painter(picture);
                const QWidget* button = page->GetDlgItem(IDC_QTY_CHNG_BTN)->GetWidget();
                painter.drawImage(button->mapTo(page->GetWidget(), button->rect().center()), menu->grab().toImage());
            }
            return static_cast<int>(choose);
        });
        Press(IDC_QTY_CHNG_BTN);
        return shown;
    }
    // ALFA's sale of BOND26 to GAMMA, report 4 of the data set, handed over as the Reports list does.
    static CDataDriver SandboxBondSale()
    {
        // The id must be that of the Trade row on the exchange: the live test later changes row 4
        // and expects the page to follow it.
        CReportItem item;
        item.id = 4;
        item.issue_name = QStringLiteral("BOND26");
        BcdFromTextA(item.price, kBcdPrice, "100");
        BcdFromTextA(item.qty, kBcdQuantity, "20");
        item.type = 'B';
        item.type_ext = ' ';
        item.status = 12;
        item.ownership = 1;
        item.trade_moment = Moment{2026, 12, 14, 10, 8, 0, 0};
        item.delivery_date = Moment{2026, 12, 16, 0, 0, 0, 0};
        item.init.initiator = 1;
        item.init.name = QStringLiteral("ALFA");
        item.init.action = 'N';
        item.init.pair = QStringLiteral("ALF01");
        item.conf.name = QStringLiteral("GAMMA");
        // The record is exported as row 0 of a fresh driver, so what is handed over holds this one
        // report.
        CDataDriver records;
        item.ExportRecord(records, 0);
        return records;
    }

    std::unique_ptr<WholeTable<CAssetMyFirmDataObject>> assets;
    std::unique_ptr<WholeTable<CAdminLimitDataObject>> limits;
    std::unique_ptr<WholeTable<CAdminIssueCodeDataObject>> codes;
};

TEST_F(TradeLimitsTest, AQuoteDroppedOnAShareShowsBothLimitsByThePaymentRateAndALaterChangeAtTheNextRefresh)
{
    WatchCountingTradeDlg& p = MakeCountingPage();
    ASSERT_EQ(HandOver(TradeFillQuote("ACME", "DVP", 0, 'E')), 1);
    ASSERT_EQ(p.Model().mode, kTradeQuoteAccept);
    // The currency decides the rate: the amounts expected below are the limits in shares times
    // EUR's 1.085, not the stored figures.
    ASSERT_EQ(p.Model().f.settlCurrency, QStringLiteral("EUR"));
    // BETA grants ALFA 750,000 in all and 400,000 in shares; ALFA grants BETA 1,000,000 and 500,000.
    EXPECT_EQ(Text(IDC_CTRPRLIM), QStringLiteral("434,000.00")) << "400,000 at EUR's 1.085";
    // ALFA's own 500,000 in shares is smaller than its total of 1,000,000, and 500,000 x 1.085 =
    // 542,500.
    EXPECT_EQ(Text(IDC_MYLIM), QStringLiteral("542,500.00"));
    EXPECT_EQ(Text(IDC_STATIC_INFO1), QStringLiteral("My limit:"));
    EXPECT_EQ(Text(IDC_STATIC_INFO2), QStringLiteral("Counterparty's limit:"));
    // Row 3 is the limit BETA grants and row 1 the one ALFA grants. The change further down goes
    // to row 3, so it must move the counterparty's text.
    EXPECT_EQ(p.ContraLimitWatcher().GetObjectId(), 3);
    EXPECT_EQ(p.MyLimitWatcher().GetObjectId(), 1);
    // Two messages are the starting count. Waiting for them here lets the third be taken for the
    // change and not for a late first record.
    ASSERT_TRUE(WaitUntil([&] { return p.watchMessages == 2; })) << "each limit watcher brings its record";

    Change("Limit", 3, {{"shs_vol", "300000.00"}});
    // The third message proves that the change has reached the page. Without this wait the
    // unchanged text on the next line could merely mean that the update was still on its way.
    ASSERT_TRUE(WaitUntil([&] { return p.watchMessages == 3; }));
    EXPECT_EQ(Text(IDC_CTRPRLIM), QStringLiteral("434,000.00")) << "no report is watched: the text waits";
    // A refresh by hand reads the limit again: 300,000 x 1.085 = 325,500.
    p.RecalcAll();
    EXPECT_EQ(Text(IDC_CTRPRLIM), QStringLiteral("325,500.00")) << "the next refresh shows the change";
}

// The amount shown is the smaller of the whole holding and the one under the issue code. The steps
// move the coded holding past the whole one: 45 against 70 shows 45, then 30 shows 30, then 90
// shows 70.
TEST_F(TradeLimitsTest, ASecuritiesSaleShowsTheSmallerFreeAmountAndFollowsItsAssetAndReportLive)
{
    InsertBondHolding(kBlankIssueCode, "70.00");
    const std::uint32_t coded = InsertBondHolding("XS0000000031", "45.00");
    // Both inserted holdings have to be in the table before the sale is handed over, or the page
    // would work out its amount without them.
    ASSERT_TRUE(WaitUntil([&] { return assets->GetCount() >= 5; }));
    WatchCountingTradeDlg& p = MakeCountingPage();
    ASSERT_EQ(HandOver(SandboxBondSale()), 1);
    ASSERT_TRUE(WaitUntil([&] { return Text(IDC_MYLIM) == QStringLiteral("45"); })) << Text(IDC_MYLIM).toStdString();
    EXPECT_EQ(Text(IDC_STATIC_INFO1), QStringLiteral("Securities Avail:"));
    EXPECT_EQ(Text(IDC_STATIC_INFO2), QStringLiteral("Money Avail:"));
    // The first watcher sits on the coded holding, the row the next changes go to. That is why the
    // text follows without a refresh.
    EXPECT_EQ(p.FirstAssetWatcher().GetObjectId(), static_cast<int>(coded));

    Change("Asset", coded, {{"free", "30.00"}});
    EXPECT_TRUE(WaitUntil([&] { return Text(IDC_MYLIM) == QStringLiteral("30"); })) << "the watched holding, live";
    Change("Asset", coded, {{"free", "90.00"}});
    EXPECT_TRUE(WaitUntil([&] { return Text(IDC_MYLIM) == QStringLiteral("70"); })) << "the whole holding is less";

    // The report is watched as well as the holding. The price is compared by its beginning, so the
    // number of decimals shown does not matter.
    Change("Trade", 4, {{"price", "100.25000"}});
    EXPECT_TRUE(WaitUntil([&] { return p.Model().f.price.startsWith(QStringLiteral("100.25")); }))
        << "the watched report's change refills the page";
}

// Reset stops every watcher: the report's, the two holdings' and the two limits'.
TEST_F(TradeLimitsTest, ResetStopsTheReportAssetAndLimitWatchersAlike)
{
    InsertBondHolding(kBlankIssueCode, "70.00");
    InsertBondHolding("XS0000000031", "45.00");
    ASSERT_TRUE(WaitUntil([&] { return assets->GetCount() >= 5; }));
    // The two records start different watchers, so between them the cases cover limits, report and
    // holding. Each entry is a function, which makes its record afresh when its turn comes.
    const struct {
        const char* what;
        std::function<CDataDriver()> record;
    } cases[] = {
        {"a quote on a share: both limits", [] { return TradeFillQuote("ACME", "DVP", 0, 'E'); }},
        {"a report of a bond sale: the report and the holding", [] { return SandboxBondSale(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for each case replaces the one before, so no watcher is left over from the
        // first case and the reference must be taken again.
        WatchCountingTradeDlg& p = MakeCountingPage();
        user_input::ShowOnScreen(p);
        ASSERT_EQ(HandOver(c.record()), 1);
        // Collects the ids of the five watchers at the moment of the call; 0 stands for a watcher
        // that follows nothing.
        const auto watched = [&p] {
            return std::vector<int>{p.ReportWatcher().GetObjectId(), p.FirstAssetWatcher().GetObjectId(),
                                    p.SecondAssetWatcher().GetObjectId(), p.MyLimitWatcher().GetObjectId(),
                                    p.ContraLimitWatcher().GetObjectId()};
        };
        // At least one watcher must be running before Cancel is pressed, otherwise five zeros
        // afterwards would prove nothing.
        ASSERT_TRUE(WaitUntil([&] { return watched() != std::vector<int>(5, 0); }));
        Press(IDCANCEL);
        EXPECT_EQ(p.Model().mode, kTradeBlank);
        EXPECT_EQ(watched(), std::vector<int>(5, 0));
    }
}

// Covers the path from the quote and the limits through the menu to the quantity field. A lot of
// 100 at 1,600 costs 160,000, so BETA's 400,000 allows 200, which is marked as the limit, while
// 350 carries the quote's mark.
TEST_F(TradeLimitsTest, TheQuantityMenuListsTheQuoteTheLotsAndTheLimitAndWritesTheChoice)
{
    InsertShare("SHR12", "100");
    MakePage();
    // 350 at 1,600: BETA's 400,000 in shares buys two lots of 160,000.
    ASSERT_EQ(HandOver(TradeFillQuote("SHR12", "DVP", 0, 'U', 'A', "1600", "350")), 1);
    ASSERT_EQ(page->Model().mode, kTradeQuoteAccept);
    EXPECT_TRUE(Enabled(IDC_QTY_CHNG_BTN));
    // The share is priced and settled in dollars here, so both limits appear unconverted, unlike
    // the EUR quote above.
    EXPECT_EQ(Text(IDC_MYLIM), QStringLiteral("500,000.00"));
    EXPECT_EQ(Text(IDC_CTRPRLIM), QStringLiteral("400,000.00"));
    QImage picture;
    const QStringList shown = PressSuggestions(kTradeQuantityCommand + 1, &picture);
    // The menu runs from the largest quantity down, with the label before the tab and the quantity
    // after it. The commands count the other way, from the smallest up: + 0 is 100, + 1 is 200, +
    // 2 is 300 and + 3 is 350.
    EXPECT_EQ(shown, (QStringList{"quote\t350", "\t300", "limit\t200", "\t100"}));
    EXPECT_TRUE(WaitUntil([&] { return Text(kQuantity) == QStringLiteral("200"); })) << "30001 + 1: the second smallest";
    SavePicture(picture, QStringLiteral("trade-report-quantity-menu.png"));

    // The field holds 200 by now, yet the fourth command still gives 350: the list is built from
    // the quote's quantity and not from what was chosen last.
    PressSuggestions(kTradeQuantityCommand + 3);
    EXPECT_TRUE(WaitUntil([&] { return Text(kQuantity) == QStringLiteral("350"); }));
}

TEST_F(TradeLimitsTest, NoInstrumentOrALotSizeOfZeroShowsNoMenu)
{
    InsertShare("ZLOT", "0");
    MakePage();
    // The menus the trader's click on the button shows, and those the command itself would show.
    const auto menus = [&] {
        // The hook counts the popup menus and answers 0, so nothing is chosen and the quantity
        // stays as it was.
        int shown = 0;
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::PopupMenu)
                return std::nullopt;
            ++shown;
            return 0;
        });
        // The press goes through the button, which may be disabled; the direct call goes past it.
        // A count of 0 therefore shows that the handler itself also refuses to open an empty menu.
        Press(IDC_QTY_CHNG_BTN);
        page->OnQuantitySuggestions();
        return shown;
    };
    EXPECT_EQ(menus(), 0) << "no instrument";
    EXPECT_TRUE(page->QuantitySuggestions().empty());
    Choose("ZLOT");
    EXPECT_FALSE(Enabled(IDC_QTY_CHNG_BTN)) << "no lots to suggest";
    EXPECT_EQ(menus(), 0);
    EXPECT_TRUE(page->QuantitySuggestions().empty());
}

// Adds the print settings to the limits fixture: a print file in the test's own folder and a
// logged-in trader. Each test then switches file and hardcopy on or off by itself.
class TradePrintTest : public TradeLimitsTest {
protected:
    void SetUp() override
    {
        TradeLimitsTest::SetUp();
        printFile = dir.filePath(QStringLiteral("trades.prn"));
        WriteSetting("Print", "Filename", printFile.toLocal8Bit().constData());
        SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("trader1"));
    }
    void TearDown() override
    {
        // The firm's name stays and the trader's is emptied, so trader1 does not carry over into
        // later tests.
        SetLoginNames(QStringLiteral("ALFA"), QString());
        TradeLimitsTest::TearDown();
    }
    void PrintSettings(int file, int hardcopy)
    {
        WriteSetting("Print", "File", file ? "1" : "0");
        WriteSetting("Print", "Hardcopy", hardcopy ? "1" : "0");
    }
    // The print file's text of the page's report, built from what the page shows.
    QString ExpectedFileText()
    {
        const CTradeReportModel& m = page->Model();
        const TradeReportFields& f = m.f;
        const QString crlf = QStringLiteral("\r\n");
        return QStringLiteral("Trade") + crlf + u'"' + (m.direction == 1 ? "PURCHASE" : "SELL") + u' ' + f.instrument +
               QStringLiteral("    contra: ") + f.contra + crlf + QStringLiteral("customer: ") + m.Customer() +
               QStringLiteral("  currency ") + f.settlCurrency + crlf + QStringLiteral("price: ") + f.price +
               QStringLiteral("   qty: ") + f.quantity + QStringLiteral("   amount: ") + f.amount + crlf +
               QStringLiteral("schema: ") + f.reg + crlf + QStringLiteral("trade moment: ") + f.tradeMoment +
               QStringLiteral("   settlement date: ") + f.settleDateShown + crlf + QStringLiteral("status: ") +
               f.stateText + QStringLiteral("   transaction # ") + f.transaction + crlf + QStringLiteral("memo: ") +
               f.initMemo + crlf + QStringLiteral("Ext. Id: 0") + crlf + QStringLiteral("Reply: ") + f.statusLine + crlf;
    }

    QString printFile;
};

TEST_F(TradePrintTest, TheFileAloneGetsTheTitleAndTheNineLinesWithTheMarkOnceThenAppended)
{
    PrintSettings(1, 0);
    // The frame carries the main window's accelerators and is made the page's parent, so that
    // Ctrl+P typed in the page can reach the print command.
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    AccelTable mainKeys;
    ASSERT_TRUE(mainKeys.LoadAccelerators(IDR_MAINFRAME));
    frame.SetAccelerators(mainKeys);
    MakePage(&frame);
    FillNewReport();
    int dialogs = 0;
    // The hook is kept in a variable for the whole test, so a print dialog opened by either print
    // would be counted.
    const auto hook = AnswerPrintDialog(QString(), dialogs);
    Press(IDC_PRINT);
    // FF FE is the UTF-16 little-endian byte order mark. The length is given explicitly to take
    // exactly these two bytes.
    const QByteArray once = QByteArray("\xFF\xFE", 2) + Utf16Le(ExpectedFileText());
    EXPECT_EQ(ReadAll(printFile), once);
    // The expected text comes from the same model as the print, so a wrong model would go
    // unnoticed. These two lines pin it to literal values.
    EXPECT_TRUE(ExpectedFileText().startsWith(QStringLiteral("Trade\r\n\"SELL ACME    contra: BETA\r\n")));
    EXPECT_TRUE(ExpectedFileText().contains(QStringLiteral("price: 10   qty: 3   amount: 27.65\r\n")));
    // The main window's Ctrl+P in the page prints it again.
    FocusControl(*page->GetDlgItem(IDC_PRINT));
    // The key goes to the widget that has the focus, which is why the focus is put on a control of
    // the page first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(ReadAll(printFile), once + Utf16Le(ExpectedFileText())) << "appended, without a second mark";
    EXPECT_EQ(dialogs, 0) << "no hardcopy";
    // The page is destroyed here and not left to TearDown, because its parent frame is a local
    // that is gone by then.
    page->DestroyWindow();
    page.reset();
}

TEST_F(TradePrintTest, AHardcopyGoesToThePrinterChosenAndACancelledDialogPrintsNothing)
{
    PrintSettings(0, 1);
    MakePage();
    FillNewReport();
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.pdf"));
    int dialogs = 0;
    {
        // An empty path makes the hook answer as a cancelled dialog. The inner block ends this
        // hook before the next one is installed.
        const auto hook = AnswerPrintDialog(QString(), dialogs);
        Press(IDC_PRINT);
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_FALSE(QFile::exists(printFile)) << "no file without [Print] File";

    const QString pdf = dir.filePath(QStringLiteral("trade.pdf"));
    {
        const auto hook = AnswerPrintDialog(pdf, dialogs);
        Press(IDC_PRINT);
    }
    // The counter runs on from the cancelled dialog, so 2 means one dialog for each press.
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_FALSE(QFile::exists(printFile));
}

TEST_F(TradePrintTest, APrintingErrorIsTracedAndTheDocumentAbandoned)
{
    const QString log = dir.filePath(QStringLiteral("larnix.log"));
    larnix::SetLogFile(log.toStdString());
    // The output path lies in folders that do not exist, so the printer cannot open its document
    // and the print has to fail.
    PrinterDc dc(PrinterSetup{QString(), dir.filePath(QStringLiteral("missing/folder/trade.pdf")), 1, true, false});
    EXPECT_FALSE(PrintReportPage(dc, QStringLiteral("Karvel Trade"), QStringLiteral("Trade [ALFA trader1]"),
                                 QStringList{QStringLiteral("line")}, "Trade printing error\n"));
    // The log is turned away from the test's file before it is read, and later tests do not trace
    // into it.
    larnix::SetLogFile({});
    EXPECT_TRUE(QString::fromUtf8(ReadAll(log)).contains(QStringLiteral("Trade printing error\n")));
}

}  // namespace
}  // namespace trade_dlg_test
