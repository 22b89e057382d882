/*
 * Gives a test its own rules file and stands in for the global state that the rules are read
 * against. SetUp points the rules path into the test's directory and hooks message boxes, so they
 * are answered with IDOK and recorded instead of waiting for a user. A test then writes a rules
 * file and, where names must resolve, fills the instrument, listing and group globals before
 * loading rules. The fixture owns the tables behind those globals, and TearDown detaches them
 * before freeing them.
 */
#pragma once
// The rules file of a test's own directory, the message boxes the rules show (answered, and kept), and
// the instrument table, listings and groups a rule can name, filled directly.
#include "orders/OrderCheckDSource.h"

#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Bcd.h"
#include "platform/ui/ModalHook.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/ItemGroup.h"
#include "tables/ReferenceLists.h"
#include "tables/WholeTable.h"

#include <QFile>

#include <memory>
#include <string>
#include <vector>

namespace order_check_test {

struct ShownBox {
    QString caption;
    QString text;
    unsigned type = 0;
};

class OrderCheckFileTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        // The base comes first, because RulesPath() is built from its directory.
        LanguageFileTest::SetUp();
        SetOrderCheckFilePath(RulesPath());
        hook = std::make_unique<ScopedModalHook>([this](ModalRequest& r) -> ModalAnswer {
            // Requests of another kind get no answer here and are not recorded.
            if (r.kind != ModalKind::MessageBox)
                return std::nullopt;
            boxes.push_back({r.caption, r.text, r.type});
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The hook's lambda writes to this fixture's boxes, so it goes first.
        hook.reset();
        g_IssueGroup.clear();
        SetOrderCheckFilePath({});
        // Cleared only while it still points at this fixture's table, and before that table is
        // freed, so the global never dangles and another owner's pointer is left alone.
        if (g_pIssuesWideDataObject == issues.get())
            g_pIssuesWideDataObject = nullptr;
        if (g_pListingDataObjectDS == listings.get())
            g_pListingDataObjectDS = nullptr;
        issues.reset();
        listings.reset();
        LanguageFileTest::TearDown();
    }

    QString RulesPath() const { return dir_.filePath(QStringLiteral("OrderCheck.txt")); }
    void WriteRules(const QByteArray& bytes) { WriteFileBytes(RulesPath(), bytes); }
    QByteArray ReadRules() const { return ReadFileBytes(RulesPath()); }

    // The instrument table with these instruments (name, listing, price currency) and the listing codes.
    struct Issue {
        const char* name;
        const char* lstg;
        const char* priceCurrency;
        // The tests use zero bid and ask for an instrument without a best price.
        const char* bid = "0";
        const char* ask = "0";
        std::uint32_t issueType = 0;
        const char* nominal = "0";
    };
    // Listing codes are given apart from the instruments, so an instrument can carry a listing
    // that the listing table lacks.
    void UseIssues(const std::vector<Issue>& list, const std::vector<const char*>& listingCodes = {"A", "B"})
    {
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false);
        for (const Issue& i : list) {
            CIssuesWideItem item(QString::fromLatin1(i.name));
            // Ids run from 1 in list order, as the count is taken before the insert.
            item.id = static_cast<int>(issues->GetCount()) + 1;
            item.lstg = QString::fromLatin1(i.lstg);
            item.price_currency = QString::fromLatin1(i.priceCurrency);
            item.issue_type = i.issueType;
            item.deleted = ' ';
            BcdFromTextA(item.bid_inside_price, kBcdPrice, i.bid);
            BcdFromTextA(item.ask_inside_price, kBcdPrice, i.ask);
            BcdFromTextA(item.nominal, kBcdPrice, i.nominal);
            issues->InsertItem(item);
        }
        g_pIssuesWideDataObject = issues.get();
        listings = std::make_unique<WholeTable<CListingDataObjectDS>>();
        int id = 1;
        for (const char* code : listingCodes) {
            // A listing is found by the row name "list-" plus its code, so code A becomes
            // "list-A".
            CControlPropertyItem row(QStringLiteral("list-") + QString::fromLatin1(code), QStringLiteral("t_rules"));
            row.id = id++;
            listings->InsertItem(row);
        }
        g_pListingDataObjectDS = listings.get();
    }
    // Appends to a global list, which TearDown empties; members are given by instrument name.
    static void AddGroup(const char* name, std::vector<QString> members)
    {
        CItemGroup group;
        group.name = QString::fromLatin1(name);
        group.kind = 1;
        group.members = std::move(members);
        g_IssueGroup.push_back(group);
    }

    std::vector<ShownBox> boxes;
    std::unique_ptr<ScopedModalHook> hook;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    std::unique_ptr<WholeTable<CListingDataObjectDS>> listings;
};

}  // namespace order_check_test
