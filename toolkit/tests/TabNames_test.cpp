// The captions of the window kinds' internal names, and the tab lists as the settings keep them.
#include "ToolkitTestSupport.h"

#include "toolkit/TabNames.h"

#include <vector>

namespace {

class TabNames : public LanguageFileTest {};

// The captions are compared with their blanks, which follow no single rule: "Orders" has two,
// "Firm" one and "Hotline" none, and "Stat Issue" gets a different text altogether. Trimming or
// padding them in code would break the comparison.
TEST_F(TabNames, EveryInternalNameHasItsCaptionAsStoredTrailingBlanksIncluded)
{
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {
        {"Quote Retrieval", "Quote Retrieval  "},
        {"Aggregated Orders", "Aggregated Orders "},
        {"Orders", "Orders  "},
        {"Market View", "Market View  "},
        {"Instruments", "Instruments  "},
        {"Firms", "Firms  "},
        {"Wks", "Wks  "},
        {"Trades", "Trades  "},
        {"Reports", "Reports  "},
        {"Assets", "Assets  "},
        {"News", "News  "},
        {"Alert Log", "Alert Log  "},
        {"Info", "Info  "},
        {"Admin Assets", "Admin Assets  "},
        {"Admin Settlement Pairs", "Admin Settlement Pairs  "},
        {"Admin Bonds", "Admin Bonds  "},
        {"Registry", "Registry  "},
        {"Events", "Events  "},
        {"Save Order", "Save Order  "},
        {"Admin Issue Codes", "Admin Issue Codes  "},
        {"Admin Limits", "Admin Limits  "},
        {"Guarantee", "Guarantee  "},
        {"Money Repo", "Money Repo  "},
        {"Securities Repo", "Securities Repo  "},
        {"Quote Update", "Quote Update  "},
        {"Buy Order", "Buy Order  "},
        {"Sell Order", "Sell Order  "},
        {"Trade Report", "Trade Report "},
        {"Repo Report", "Repo Report "},
        {"Market Making", "Market Making "},
        {"Assets Withdrawal", "Assets Withdrawal  "},
        {"Communications", "Communications  "},
        {"Instrument", "Instrument  "},
        {"Revoke", "Revoke  "},
        {"Event", "Event  "},
        {"Message", "Message  "},
        {"Repo Order", "Repo Order  "},
        {"Pending Trades", "Pending Trades  "},
        {"Confirmed Trades", "Confirmed Trades  "},
        {"Calls", "Calls  "},
        {"Market Minder", "Market Minder  "},
        {"Firm Minder", "Firm Minder  "},
        {"Hotline", "Hotline"},
        {"Firm", "Firm "},
        {"Stat Issue", "Stat Iss. Ofcl."},
    };
    // Both lists must have the same length before the loop indexes them together. A name added to
    // TabInternalNames also needs a row here, at the same position.
    ASSERT_EQ(TabInternalNames().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(TabInternalNames()[i], QString::fromLatin1(cases[i].name)) << "look-up order";
        EXPECT_EQ(GetTabDisplayName(QString::fromLatin1(cases[i].name)), QString::fromLatin1(cases[i].caption))
            << cases[i].name;
    }
}

TEST_F(TabNames, AnUnknownNameIsItsOwnCaptionAndNamesCompareExactly)
{
    // "orders" differs from a known name in case and "Orders " by one trailing blank, so both come
    // back unchanged, without the two blanks that the caption of "Orders" has. An empty name gives
    // an empty caption.
    for (const char* name : {"Chart", "orders", "Orders ", "Issues", ""})
        EXPECT_EQ(GetTabDisplayName(QString::fromLatin1(name)), QString::fromLatin1(name)) << name;
}

TEST_F(TabNames, ALanguageFileReplacesACaptionAndAnEmptyTextFallsBackToTheName)
{
    // The keys have two prefixes, IDS_TAB_ for Trades and IDS_WND_ for Hotline, so a key cannot be
    // built from the name by one rule.
    WriteLanguageFile("[FILEINFO]\nVERSION=1.0.0.0\nLOCALSET=ENG;RUS\n"
                      "[RUS:STRINGTABLE]\nIDS_TAB_TRADES=Sdelki\nIDS_WND_HOTLINE=Goryachaya liniya\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    // A text from the language file is used as it stands: the two blanks of the English "Trades  "
    // are not added.
    EXPECT_EQ(GetTabDisplayName(QStringLiteral("Trades")), QStringLiteral("Sdelki"));
    EXPECT_EQ(GetTabDisplayName(QStringLiteral("Hotline")), QStringLiteral("Goryachaya liniya"));
    // The file has no text for Orders, so this one caption stays English, blanks included, while
    // the language is RUS.
    EXPECT_EQ(GetTabDisplayName(QStringLiteral("Orders")), QStringLiteral("Orders  ")) << "the English text";
}

TEST(VisibleTabs, EntriesAreTrimmedAndEmptyOrOverlongOnesLeftOut)
{
    // "Buy Order" has 9 characters, and 57 blanks make it 66, one more than the limit. The
    // assertion below ties this to kMaxVisibleTabEntry, so a changed limit shows up there first.
    const QString overlong = QStringLiteral("Buy Order") + QString(57, QLatin1Char(' '));
    ASSERT_EQ(overlong.size(), kMaxVisibleTabEntry + 1);
    const struct {
        QString value;
        std::vector<QString> entries;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("Sell Order,Buy Order"), {QStringLiteral("Sell Order"), QStringLiteral("Buy Order")}},
        {QStringLiteral(" Buy Order \t,,  "), {QStringLiteral("Buy Order")}},
        {QStringLiteral("Orders,Orders"), {QStringLiteral("Orders"), QStringLiteral("Orders")}},
        {overlong + QStringLiteral(",News"), {QStringLiteral("News")}},
        {overlong.left(kMaxVisibleTabEntry), {QStringLiteral("Buy Order")}},
    };
    // The length is measured before trimming: the 66-character entry is dropped although only 9
    // characters would remain, while the same text cut to the limit is kept as "Buy Order". Order
    // and duplicates are preserved, so "Orders,Orders" gives two entries.
    for (const auto& c : cases)
        EXPECT_EQ(SplitVisibleTabs(c.value), c.entries) << c.value.toStdString();
}

}  // namespace
