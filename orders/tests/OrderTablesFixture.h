/*
 * Gives tests of the order rules a small world of their own by pointing the global table and
 * option pointers at objects the fixture owns. A test describes instruments and listing rules as
 * short rows; the fill methods turn them into table items and run them through the same begin,
 * insert and synchronized steps as a stream. SetUp installs the tables, while the option maps stay
 * unset until SetOrderOptions is called. TearDown clears the pointers before their targets go.
 * Free helpers convert between text and BCD values and build a dialog with one control.
 */
#pragma once
// The global tables the order rules read, filled by the test itself: the instruments (by flags,
// properties, listing and kind) and the listing rules; the two option maps on a settings file of the
// test's own.
#include "link/AddressWatch.h"
#include "link/Bcd.h"
#include "link/DSDataSource.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ProfileSectionMap.h"
#include "tables/RegistryLists.h"
#include "tables/WholeTable.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace order_test {

// The defaults let a test name only the fields its rule depends on: a row with just a name has no
// flags, no properties, listing A and a nominal of 1.
struct IssueRow {
    const char* name;
    std::uint32_t type = 0;
    const char* properties = "";
    const char* lstg = "A";
    std::uint32_t issueType = 0;
    const char* nominal = "1";
    std::int32_t deliveryDays = 0;
};

struct ListingRule {
    const char* lstg;
    const char* item;
    const char* value;
};

// A small dialog holding the one control an order dialog's rule works on.
inline DialogTemplate OneControlDialog(int id, const QString& className, const QString& text, DWORD style)
{
    // The caller's style is added to child, visible and tab stop, so it needs to carry only what
    // is special to the control.
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION;
    t.rect = RECT{0, 0, 120, 40};
    t.items = {{id, {}, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, RECT{5, 5, 80, 60}}};
    return t;
}

inline CIssuesWideItem MakeIssue(const IssueRow& row, int id)
{
    CIssuesWideItem item;
    item.id = id;
    item.name = QString::fromLatin1(row.name);
    item.type = row.type;
    item.properties = QString::fromLatin1(row.properties);
    item.lstg = QString::fromLatin1(row.lstg);
    item.issue_type = row.issueType;
    item.delivery_days = row.deliveryDays;
    item.deleted = ' ';
    BcdFromTextA(item.nominal, kBcdPrice, row.nominal);
    return item;
}

class OrderTablesTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        // Has to follow the base SetUp, which provides the application whose profile name is read
        // here.
        GetProfileWriter().Reset(app_->m_pszProfileName);
        g_pIssuesWideDataObject = &issues;
        g_pFullListingDataObjectDS = &listings;
    }
    void TearDown() override
    {
        // The globals are cleared before the maps are freed, and the tables go later still with
        // the fixture, so no global is left pointing at a dead object.
        g_pIssuesWideDataObject = nullptr;
        g_pFullListingDataObjectDS = nullptr;
        g_pDefaultCurrencyMap = nullptr;
        g_pDefaultRegDaysMap = nullptr;
        currencyMap.reset();
        regDaysMap.reset();
        LanguageFileTest::TearDown();
    }

    void FillIssues(const std::vector<IssueRow>& rows)
    {
        {
            // The lock covers the whole fill and ends with the inner block, so it is already
            // released when OnSynchronized runs. Ids follow the order of the rows, starting at 1.
            TableLock lock(issues.Lock());
            issues.OnStreamBegin();
            int id = 1;
            for (const IssueRow& row : rows)
                issues.InsertItem(MakeIssue(row, id++));
        }
        issues.OnSynchronized();
    }
    void FillListingRules(const std::vector<ListingRule>& rules)
    {
        {
            TableLock lock(listings.Lock());
            listings.OnStreamBegin();
            int id = 1;
            for (const ListingRule& rule : rules) {
                // The rule is filed under its listing with a prefix: listing A with some item
                // becomes that item under "list-A".
                CControlPropertyItem row(QStringLiteral("list-") + QString::fromLatin1(rule.lstg),
                                         QString::fromLatin1(rule.item));
                row.item_value = QString::fromLatin1(rule.value);
                row.id = id++;
                listings.InsertItem(row);
            }
        }
        listings.OnSynchronized();
    }
    // The "Common" options of the buy/sell options page; empty: the key is not set.
    void SetOrderOptions(const QString& currency, const QString& regDays)
    {
        // Assigning a new map below destroys the old one, so on a second call the globals must let
        // go of it first.
        g_pDefaultCurrencyMap = nullptr;
        g_pDefaultRegDaysMap = nullptr;
        currencyMap = std::make_unique<CProfileSectionMap>(QStringLiteral("DefaultCurrency"));
        regDaysMap = std::make_unique<CProfileSectionMap>(QStringLiteral("DefaultRegDays"));
        currencyMap->SetValue(QStringLiteral("Common"), currency);
        regDaysMap->SetValue(QStringLiteral("Common"), regDays);
        g_pDefaultCurrencyMap = currencyMap.get();
        g_pDefaultRegDaysMap = regDaysMap.get();
    }

    // The order of declaration matters: the registry takes the watch and the tables take the
    // registry, so each is built after what it uses and destroyed before it.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CFullListingDataObjectDS> listings{registry};
    std::unique_ptr<CProfileSectionMap> currencyMap;
    std::unique_ptr<CProfileSectionMap> regDaysMap;
};

// A price, quantity or amount from its text.
inline std::vector<std::uint8_t> Bcd(BcdFormat format, const char* text)
{
    // The buffer gets exactly the size its format needs. A text that does not convert fails the
    // test by name, but the buffer is still returned and the test runs on.
    std::vector<std::uint8_t> value(static_cast<std::size_t>(BcdByteCount(format)));
    EXPECT_EQ(BcdFromTextA(value.data(), format, text), 0u) << text;
    return value;
}

inline std::string BcdText(const void* value, BcdFormat format)
{
    // Zeroed first, so that the result is an empty string if nothing is written.
    char text[80] = {};
    BcdToTextA(text, value, format);
    return text;
}

}  // namespace order_test
