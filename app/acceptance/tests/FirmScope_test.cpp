// A member's workstation shows its own firm's business and no other firm's: on the market, ALFA's
// trader finds only ALFA's settlement pairs among the customers of the Assets page, the withdrawal
// page and the trade report page, and only ALFA's accounts among the Assets page's holdings.
#include "app/acceptance/tests/Workstation.h"

#include "assets/resources/AssetWithDrawSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/ui/Window.h"
#include "toolkit/lists/FEListWnd.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

// Named: the suite's files are compiled as one unit.
namespace firm_scope_acceptance {

// The market's settlement pairs of ALFA, and the accounts of the other firms' pairs.
const QStringList kAlfaPairs = {QStringLiteral("ALF01"), QStringLiteral("ALF02")};
const QStringList kOtherFirmsAccounts = {
    QStringLiteral("D-0002"), QStringLiteral("D-0003"), QStringLiteral("D-0004"), QStringLiteral("D-0005"),
    QStringLiteral("D-0006"), QStringLiteral("B-0022"), QStringLiteral("B-0023"), QStringLiteral("B-0034"),
    QStringLiteral("B-0035"), QStringLiteral("B-0046"), QStringLiteral("B-0047"), QStringLiteral("B-0058"),
    QStringLiteral("B-0059"), QStringLiteral("B-0070"), QStringLiteral("B-0071")};

// The items of a page's combo as the user sees them dropped down (a data combo fills itself when it
// takes the focus), the list closed again.
QStringList DroppedItems(Window* page, int id)
{
    Window* control = page ? page->GetDlgItem(id) : nullptr;
    auto* combo = control ? qobject_cast<QComboBox*>(control->GetWidget()) : nullptr;
    if (!combo)
        return {QStringLiteral("(no combo %1)").arg(id)};
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QCoreApplication::processEvents();
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemText(i).trimmed().isEmpty())
            items << combo->itemText(i).trimmed();
    combo->hidePopup();
    QCoreApplication::processEvents();
    items.sort();
    return items;
}

QStringList FirstColumn(const QStringList& rows)
{
    QStringList first;
    for (const QString& row : rows)
        first << row.section(QLatin1Char('\t'), 0, 0).trimmed();
    first.sort();
    return first;
}

// The rows that show one of the texts.
QStringList RowsShowing(const QStringList& rows, const QStringList& texts)
{
    QStringList found;
    for (const QString& row : rows)
        for (const QString& cell : row.split(QLatin1Char('\t')))
            if (texts.contains(cell.trimmed()))
                found << row;
    return found;
}


TEST(FirmScope, AMembersCustomersAndHoldingsAreItsOwnFirmsOnly)
{
    RunFolder folder(QStringList{QStringLiteral(VANTOR_TESTDATA_DIR "/market")});
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    LogWatch log(folder.LogPath());
    const int code = w.Run([&](Workstation& w) {
        // The Assets page: the pair list on the left, the holdings on the right.
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Assets")));
        std::vector<CFEListWnd*> lists;
        QStringList pairs, holdings;
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] {
                lists = Workstation::ShownLists(w.UpperPage()->GetWidget());
                if (lists.size() < 2)
                    return false;
                pairs = Workstation::ListRows(lists[0]);
                holdings = Workstation::ListRows(lists[1]);
                return !pairs.isEmpty() && !holdings.isEmpty();
            },
            10000));
        EXPECT_EQ(FirstColumn(pairs), kAlfaPairs) << pairs.join(u'\n').toStdString();
        EXPECT_EQ(RowsShowing(holdings, kOtherFirmsAccounts), QStringList()) << holdings.join(u'\n').toStdString();

        // The withdrawal page's customers.
        ASSERT_TRUE(w.ChooseMenu({QStringLiteral("Window"), QStringLiteral("Assets Withdrawal")}));
        QStringList customers;
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] {
                customers = DroppedItems(w.LowerPage(), IDC_AW_CUSTOMER);
                return !customers.isEmpty();
            },
            10000));
        EXPECT_EQ(customers, kAlfaPairs);

        // The trade report page's customers for an instrument.
        ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Trade Report")));
        Window* report = w.LowerPage();
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(report, IDC_ISSUE, QStringLiteral("GOMIQ")); }, 5000));
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] {
                customers = DroppedItems(report, IDC_CUSTOMER);
                return !customers.isEmpty();
            },
            10000));
        for (const QString& customer : customers)
            EXPECT_TRUE(kAlfaPairs.contains(customer)) << customer.toStdString();
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
}

}  // namespace firm_scope_acceptance
