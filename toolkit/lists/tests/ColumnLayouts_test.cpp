// Column layouts: the settings they read and write, their captions and their geometry.
#include "toolkit/tests/ColumnLayoutSupport.h"

#include "toolkit/lists/ColumnTextMeasure.h"
#include "toolkit/lists/SizeInfo.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SysColors.h"

#include <QImage>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace {

// Instr 35 pixels, Bid and Ask 49 (fixed: 40 and 54 at least).
constexpr ColumnDefinition kPriceColumns[] = {
    {u"XXXXX", 100, DT_NOCLIP, u"Instr"},
    {u"0000.00", 100, DT_NOCLIP | DT_RIGHT, u"Bid"},
    {u"0000.00", 100, DT_NOCLIP | DT_RIGHT, u"Ask"},
};

// Holds definitions only: nothing is shown until ResetVisibleColumns or LoadColumns runs. Under
// the test fixture a character is 7 pixels wide, so the five-character sample gives 35 and the
// seven-character ones 49.
class PriceLayout : public CSizeInfoEx {
public:
    PriceLayout() { InitColumnsFromTable(kPriceColumns); }
};

// Built from the same table, but the fixed layout has its columns from the start, adds 5 pixels to
// each sample (35 becomes 40, 49 becomes 54) and takes these as the minimum widths.
class FixedPriceLayout : public CSizeInfo {
public:
    FixedPriceLayout() { InitColumnsFromTable(kPriceColumns); }
};

// Two pinned definitions among plain ones.
constexpr ColumnDefinition kPinnedColumns[] = {
    {u"X", 100, DT_NOCLIP, u"A"},
    {u"X", 100, DT_NOCLIP | kColumnPinned, u"P1"},
    {u"X", 100, DT_NOCLIP, u"B"},
    {u"X", 100, DT_NOCLIP | kColumnPinned, u"P2"},
};

// "name width letter" of each shown column, joined by "|".
QString Shown(const CSizeInfoEx& layout)
{
    QStringList columns;
    // The letter reflects the alignment alone. Flags such as the pin do not appear in this text,
    // so tests that care about them read the format separately.
    for (const CSizeInfoEx::CColumn& c : layout.GetShownColumns())
        columns << QStringLiteral("%1 %2 %3").arg(c.name).arg(c.width).arg(AlignmentLetter(c.format));
    return columns.join(QLatin1Char('|'));
}

QString Widths(const CSizeInfo& layout)
{
    QStringList widths;
    for (int i = 0; i < layout.GetColumnCount(); ++i)
        widths << QString::number(layout.GetColumnWidth(i));
    return widths.join(QLatin1Char(' '));
}

using Settings = std::vector<std::pair<QString, QString>>;

// One settings section and its outcome. An incomplete load can still leave columns shown, so the
// return value and the columns are checked apart.
struct LoadCase {
    const char* what;
    Settings settings;
    bool complete;
    QString shown;
};

const QString kEveryDefinition = QStringLiteral("Instr 35 L|Bid 49 R|Ask 49 R");

using ExtensibleLayout = ColumnLayoutTest;

TEST_F(ExtensibleLayout, LoadsTheSavedColumnsAsTheirSectionHoldsThem)
{
    // Two kinds of bad value differ here. A value of three parts with an unknown name or letter is
    // skipped and the load goes on; one with fewer parts, or none at all, stops it, keeps what was
    // read and returns false. Names in "Visible" count only up to a comma, so "Bid,Ask" lists just
    // Bid. Widths that do not fit are clamped: -5 becomes 0 and 99999999999 becomes 32767.
    const LoadCase cases[] = {
        {"no Visible shows every definition", {}, true, kEveryDefinition},
        {"an empty Visible shows every definition", {{"Visible", ""}}, true, kEveryDefinition},
        {"text after the last comma is ignored",
         {{"Visible", "Bid,Ask"}, {"Bid", "Bid,60,R"}, {"Ask", "Ask,70,R"}}, true, "Bid 60 R"},
        {"a third part that is no letter of alignment skips the column",
         {{"Visible", "Instr,Bid,Ask,"}, {"Instr", "Instr,40,L"}, {"Bid", "Bid,60,X"}, {"Ask", "Ask,70,C"}}, true,
         "Instr 40 L|Ask 70 C"},
        {"a value of a name and a width ends the load",
         {{"Visible", "Instr,Bid,Ask,"}, {"Instr", "Instr,40,L"}, {"Bid", "Bid,60"}, {"Ask", "Ask,70,R"}}, false,
         "Instr 40 L"},
        {"a listed name without a value ends the load",
         {{"Visible", "Instr,Bid,Ask,"}, {"Instr", "Instr,40,L"}, {"Ask", "Ask,70,R"}}, false, "Instr 40 L"},
        {"unknown names, names in another case and lower-case letters are skipped",
         {{"Visible", "Foo,bid,Instr,Ask,"}, {"Foo", "Foo,1,L"}, {"bid", "bid,2,R"}, {"Instr", "Instr,40,l"},
          {"Ask", "Ask,70,R"}},
         true, "Ask 70 R"},
        {"nothing usable shows every definition", {{"Visible", "Foo,"}, {"Foo", "Foo,1,L"}}, true, kEveryDefinition},
        {"widths are read as leading digits and held to 0..32767",
         {{"Visible", "Instr,Bid,Ask,"}, {"Instr", "Instr, 12px,L"}, {"Bid", "Bid,-5,R"}, {"Ask", "Ask,99999999999,R"}},
         true, "Instr 12 L|Bid 0 R|Ask 32767 R"},
        {"a column listed twice is shown twice", {{"Visible", "Bid,Bid,"}, {"Bid", "Bid,60,C"}}, true,
         "Bid 60 C|Bid 60 C"},
    };
    int n = 0;
    for (const LoadCase& c : cases) {
        // Each case has a section of its own (Case0Hdr, Case1Hdr and so on). In a shared one, a
        // Bid value left by an earlier case would hide the missing value that a later case is
        // about.
        const QString section = QStringLiteral("Case%1Hdr").arg(n++);
        for (const auto& [key, value] : c.settings)
            Set(section, key, value);
        PriceLayout layout;
        EXPECT_EQ(layout.LoadColumns(section), c.complete) << c.what;
        EXPECT_EQ(Shown(layout), c.shown) << c.what;
    }
}

// Each pinned column goes to the front as it is read, and the others to the end: A, then P1 A,
// then P1 A B, then P2 P1 A B. Two pinned columns therefore end up in the reverse of their saved
// order.
TEST_F(ExtensibleLayout, PutsThePinnedColumnsFirstTheLastReadFirstOfAll)
{
    Set("PinnedHdr", "Visible", "A,P1,B,P2,");
    for (const char* name : {"A", "P1", "B", "P2"})
        Set("PinnedHdr", QString::fromLatin1(name), QStringLiteral("%1,10,L").arg(QString::fromLatin1(name)));
    CSizeInfoEx layout;
    layout.InitColumnsFromTable(kPinnedColumns);
    ASSERT_TRUE(layout.LoadColumns(QStringLiteral("PinnedHdr")));
    EXPECT_EQ(Shown(layout), QStringLiteral("P2 10 L|P1 10 L|A 10 L|B 10 L"));
    // The format is 0 because the letter L is all it is built from; DT_NOCLIP and the pin of the
    // definition are not carried over.
    EXPECT_EQ(layout.GetColumnFormat(0), 0u) << "a loaded column keeps only its alignment";

    // A reset copies the definitions in their own order and clears only the pin, so DT_NOCLIP
    // stays. The definitions keep the pin, which a later load needs to tell which columns go
    // first.
    layout.ResetVisibleColumns();
    EXPECT_EQ(Shown(layout), QStringLiteral("A 7 L|P1 7 L|B 7 L|P2 7 L"));
    EXPECT_EQ(layout.GetColumnFormat(1), DT_NOCLIP) << "the shown columns are not pinned";
    EXPECT_EQ(layout.GetDefinitions()[1].format, DT_NOCLIP | kColumnPinned);
}

TEST_F(ExtensibleLayout, SavesEachShownColumnAsNameWidthLetterAndLoadsItBack)
{
    PriceLayout layout;
    layout.ResetVisibleColumns();
    layout.SetColumnWidth(0, 55);
    layout.SaveColumns(QStringLiteral("PricesHdr"));
    EXPECT_EQ(Get("PricesHdr", "Instr"), QStringLiteral("Instr,55,L"));
    EXPECT_EQ(Get("PricesHdr", "Bid"), QStringLiteral("Bid,49,R"));
    EXPECT_EQ(Get("PricesHdr", "Visible"), QStringLiteral("Instr,Bid,Ask,"));

    // Hiding Bid: its key stays, "Visible" no longer lists it.
    layout.GetShownColumns().erase(layout.GetShownColumns().begin() + 1);
    // With Bid erased, Ask has moved down to index 1. Shown columns are addressed by their current
    // position, not by their definition's index.
    layout.SetColumnWidth(1, 61);
    layout.GetShownColumns()[1].format = DT_CENTER;
    layout.SaveColumns(QStringLiteral("PricesHdr"));
    EXPECT_EQ(Get("PricesHdr", "Visible"), QStringLiteral("Instr,Ask,"));
    // A load follows the names in "Visible", so the value left under Bid does not bring the hidden
    // column back.
    EXPECT_EQ(Get("PricesHdr", "Bid"), QStringLiteral("Bid,49,R"));

    // Starts with all three columns shown, so a load that added to them instead of replacing them
    // would be seen.
    PriceLayout loaded;
    loaded.ResetVisibleColumns();
    ASSERT_TRUE(loaded.LoadColumns(QStringLiteral("PricesHdr")));
    EXPECT_EQ(Shown(loaded), QStringLiteral("Instr 55 L|Ask 61 C")) << "the load replaces the columns shown";
}

// The first save stores the default width of 35. The second, with 80, is made while the writer
// points into a folder that does not exist; after the writer is set back, the profile must still
// hold 35.
TEST_F(ExtensibleLayout, WritesNothingAfterTheProfileWriterFailed)
{
    PriceLayout layout;
    layout.ResetVisibleColumns();
    layout.SaveColumns(QStringLiteral("PricesHdr"));
    BoxRecorder boxes;
    GetProfileWriter().Reset(dir_.filePath(QStringLiteral("missing/USER.ini")));
    layout.SetColumnWidth(0, 80);
    layout.SaveColumns(QStringLiteral("PricesHdr"));
    GetProfileWriter().Reset(app_->m_pszProfileName);
    EXPECT_EQ(Get("PricesHdr", "Instr"), QStringLiteral("Instr,35,L"));
}

// Longer than the 255 characters that GetCaption allows, so the cut can be seen.
const QString kLongCaption(300, QLatin1Char('w'));
// The language file text in the test below repeats this number as "#64610", so the two must be
// changed together.
constexpr UINT kLongCaptions = 64610;
// No string is added under this id, so loading it gives an empty string.
constexpr UINT kNoCaptions = 64611;

TEST_F(ExtensibleLayout, CaptionsComeFromTheStringAndNamesStandInForTheMissingOnes)
{
    // The captions are separated by commas and belong to the definitions by position: the first to
    // Instr, the second to Bid, the third to Ask.
    Resources::AddString(kLongCaptions, QStringLiteral("Instrument,") + kLongCaption + QStringLiteral(",Offer"));
    PriceLayout layout;
    layout.ResetVisibleColumns();
    EXPECT_EQ(layout.BuildCaptionLine(QLatin1Char('\t')), QStringLiteral("Instr\tBid\tAsk\t\n")) << "no captions";
    EXPECT_EQ(layout.GetCaption(1), QStringLiteral("Bid"));

    layout.LoadCaptions(kLongCaptions);
    // The limit applies to what a shown column reports; GetDefinitionCaption still gives the full
    // 300 characters.
    EXPECT_EQ(layout.GetCaption(1), kLongCaption.left(255)) << "a caption is cut to 255 characters";
    EXPECT_EQ(layout.GetDefinitionCaption(1), kLongCaption);
    layout.LoadCaptions(kNoCaptions);
    EXPECT_EQ(layout.GetCaptions().size(), 3u) << "an empty string leaves the captions";

    // The language file gives fewer captions than there are definitions.
    WriteLanguageFile("[RUS:STRINGTABLE]\n#64610=Instrument,Pokupka\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    // A load replaces the captions as a set. The string now ends after two, so Ask falls back to
    // its name and does not keep "Offer" from the load before.
    layout.LoadCaptions(kLongCaptions);
    EXPECT_EQ(layout.BuildCaptionLine(QLatin1Char(';')), QStringLiteral("Instrument;Pokupka;Ask;\n"));
    EXPECT_EQ(layout.GetCaption(2), QStringLiteral("Ask"));
    EXPECT_EQ(layout.GetDefinitionCaption(7), QString());

    // A value naming another column in its first part is still its key's column.
    Set("RenamedHdr", "Visible", "Bid,");
    Set("RenamedHdr", "Bid", "[Offer=,60,R");
    // The column is found by the key that "Visible" lists, and the first part of the value is
    // ignored. The shown column takes the definition's name, so the save below writes "Bid,60,R"
    // and the odd text is gone from the section.
    ASSERT_TRUE(layout.LoadColumns(QStringLiteral("RenamedHdr")));
    EXPECT_EQ(layout.GetCaption(0), QStringLiteral("Pokupka"));
    EXPECT_EQ(layout.GetColumnId(0), 1);
    EXPECT_EQ(layout.BuildCaptionLine(QLatin1Char(',')), QStringLiteral("Pokupka,\n"));
    layout.SaveColumns(QStringLiteral("RenamedHdr"));
    EXPECT_FALSE(GetProfileWriter().IsFailed()) << "no key the settings file refuses";
    EXPECT_EQ(Get("RenamedHdr", "Bid"), QStringLiteral("Bid,60,R"));
}

// A column's left edge in the window is the margin plus the scroll offset plus the widths before
// it. With 30 - 10 = 20 the columns cover 20 to 54, 55 to 103 and 104 to 152.
TEST_F(ExtensibleLayout, HitTestsItsHeaderBandFromTheMarginAndScrollOffset)
{
    PriceLayout layout;
    layout.ResetVisibleColumns();
    layout.SetLeftMargin(30);
    layout.SetScrollOffset(-10);
    using Hit = CSizeInfoEx::ColumnHit;
    using Kind = CSizeInfoEx::HitKind;
    // An edge reaches 5 pixels to both sides, ends included: the one at 55 answers from 50 to 60
    // and the last, at 153, up to 158. An edge belongs to the column on its left. The largest int
    // checks that taking off the negative scroll offset does not wrap round into a column.
    const struct {
        int x;
        Hit hit;
    } cases[] = {
        {19, {}}, {20, {Kind::Inside, 0}}, {49, {Kind::Inside, 0}}, {50, {Kind::Edge, 0}}, {60, {Kind::Edge, 0}},
        {61, {Kind::Inside, 1}}, {99, {Kind::Edge, 1}}, {158, {Kind::Edge, 2}}, {159, {}}, {2147483647, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.HitTest(c.x), c.hit) << c.x;
    // The total counts the margin but not the scroll offset, unlike the left edges below.
    EXPECT_EQ(layout.GetTotalWidth(), 30 + 35 + 49 + 49);
    EXPECT_EQ(layout.GetColumnLeft(0), 20);
    EXPECT_EQ(layout.GetColumnLeft(2), 104);
    EXPECT_EQ(layout.GetColumnLeft(3), 0);
    EXPECT_EQ(layout.GetColumnRect(1), (RECT{55, 0, 104, 24}));
    EXPECT_EQ(layout.GetColumnRect(-1), RECT{});
    RECT cell{55, 0, 104, 24};
    // With true the offset is taken off, so -10 moves the cell from 55 to 65; with false it is
    // added, and 65 goes back to 55. Only the horizontal sides change.
    layout.ScrollRect(cell, true);
    EXPECT_EQ(cell, (RECT{65, 0, 114, 24}));
    EXPECT_EQ(layout.ScrollPoint(65, false), 55);
}

TEST_F(ExtensibleLayout, MovesAColumnToAGapCountedBeforeItIsTakenOut)
{
    // The target gap is numbered while the column is still in its place. Moving A from 0 to gap 3,
    // the one before D, gives BCAD. The gaps on either side of a column leave it where it is, a
    // gap past the end counts as the end, and an invalid source does nothing.
    const struct {
        int from;
        int to;
        const char* order;
    } cases[] = {
        {1, 1, "ABCD"}, {1, 2, "ABCD"}, {1, 0, "BACD"}, {1, 4, "ACDB"}, {0, 3, "BCAD"},
        {3, 0, "DABC"}, {2, 9, "ABDC"}, {4, 0, "ABCD"}, {-1, 2, "ABCD"},
    };
    for (const auto& c : cases) {
        CSizeInfoEx layout;
        layout.InitColumnsFromTable(kPinnedColumns);
        layout.GetShownColumns().clear();
        for (const char* name : {"A", "B", "C", "D"})
            layout.GetShownColumns().push_back({0, 0, 10, QString::fromLatin1(name)});
        layout.MoveColumn(c.from, c.to);
        QString order;
        for (const CSizeInfoEx::CColumn& column : layout.GetShownColumns())
            order += column.name;
        EXPECT_EQ(order, QString::fromLatin1(c.order)) << c.from << " to " << c.to;
    }
}

// The copy takes the definition's default width, whatever another shown copy has been resized to:
// the second Instr is 35 wide beside the first at 80. The same definition may be shown more than
// once.
TEST_F(ExtensibleLayout, ShowsACopyOfADefinitionAtAPosition)
{
    PriceLayout layout;
    layout.ResetVisibleColumns();
    layout.GetShownColumns().erase(layout.GetShownColumns().begin() + 1);
    layout.SetColumnWidth(0, 80);
    layout.ShowColumnAt(1, 1);
    EXPECT_EQ(Shown(layout), QStringLiteral("Instr 80 L|Bid 49 R|Ask 49 R"));
    layout.ShowColumnAt(99, 0);
    EXPECT_EQ(Shown(layout), QStringLiteral("Instr 80 L|Bid 49 R|Ask 49 R|Instr 35 L"));
    layout.ShowColumnAt(0, 3);
    EXPECT_EQ(layout.GetColumnCount(), 4) << "no such definition";
    EXPECT_EQ(layout.GetDefinitions()[0].width, 35) << "a shown column is a copy";
}

TEST_F(ExtensibleLayout, RefusesParallelArraysOfDifferentLengths)
{
    const QString samples[] = {QStringLiteral("XX"), QStringLiteral("XXX")};
    const int multipliers[] = {100, 100};
    const ColumnFormat formats[] = {0};
    const QString names[] = {QStringLiteral(" Left "), QStringLiteral("Right\t")};
    CSizeInfoEx layout;
    // One format for two names: the call fails before any definition is stored, so the object can
    // be initialised properly afterwards.
    EXPECT_FALSE(layout.InitColumns(samples, multipliers, formats, names));
    EXPECT_EQ(layout.GetDefinitionCount(), 0);
    const ColumnFormat bothFormats[] = {0, DT_RIGHT};
    ASSERT_TRUE(layout.InitColumns(samples, multipliers, bothFormats, names));
    // The fields are format, id, width and name. The width is 2 characters at 7 pixels, and the
    // blanks round the name are gone, as is the tab in the next one.
    EXPECT_EQ(layout.GetDefinitions()[0], (CSizeInfoEx::CColumn{0, 0, 14, QStringLiteral("Left")}));
    EXPECT_EQ(layout.GetDefinitions()[1], (CSizeInfoEx::CColumn{DT_RIGHT, 1, 21, QStringLiteral("Right")}));
    EXPECT_EQ(layout.GetHeaderHeight(), 24);
    EXPECT_EQ(layout.GetColumnCount(), 0) << "nothing is shown before the load";
    // Allocated with new because Release ends the object's life; the pointer must not be used
    // after it.
    CSizeInfoEx* released = new PriceLayout;
    released->Release();
}

using FixedLayout = ColumnLayoutTest;

TEST_F(FixedLayout, IsMeasuredFromItsSamplesAndRefusesMoreThan64Columns)
{
    FixedPriceLayout layout;
    EXPECT_EQ(layout.GetHeaderHeight(), 13 + 6);
    // Each width is the sample's extent plus 5 pixels, and the multiplier of 100 makes the maximum
    // 54 * 100 = 5400. The total is 40 + 54 + 54, with no margin in it.
    EXPECT_EQ(Widths(layout), QStringLiteral("40 54 54"));
    EXPECT_EQ(layout.GetMaxWidth(1), 5400);
    EXPECT_EQ(layout.GetTotalWidth(), 148);
    EXPECT_EQ(layout.GetColumnFormat(1), DT_NOCLIP | DT_RIGHT);
    EXPECT_EQ(layout.BuildCaptionLine(QLatin1Char('\t')), QStringLiteral("Instr\tBid\tAsk\t\n"));

    // 65 is one more than the layout takes. The refusal must come before anything is overwritten,
    // since the three earlier columns are still expected after it; with one entry less, the same
    // table is accepted.
    std::vector<ColumnDefinition> tooMany(65, ColumnDefinition{u"X", 100, 0, u"C"});
    EXPECT_FALSE(layout.InitColumnsFromTable(tooMany));
    EXPECT_EQ(layout.GetColumnCount(), 3) << "a refused table changes nothing";
    tooMany.pop_back();
    EXPECT_TRUE(layout.InitColumnsFromTable(tooMany));
    EXPECT_EQ(layout.GetColumnCount(), 64);
}

TEST_F(FixedLayout, SavesEveryColumnAndLoadsUntilAMalformedValue)
{
    FixedPriceLayout layout;
    layout.SetColumnWidth(0, 55);
    layout.SaveColumns(QStringLiteral("CQuotesWnd0Bid"));
    EXPECT_EQ(Get("CQuotesWnd0Bid", "Instr"), QStringLiteral("Instr,55,L"));
    EXPECT_EQ(Get("CQuotesWnd0Bid", "Visible"), QStringLiteral("Instr,Bid,Ask,"));

    // The order in "Visible" sets only the order of reading; a fixed layout does not move its
    // columns. Ask is read first and takes its width and alignment, Bid has two parts and stops
    // the load, so the 55 saved for Instr is never reached.
    Set("CQuotesWnd0Bid", "Visible", "Ask,Bid,Instr,");
    Set("CQuotesWnd0Bid", "Ask", "Ask,70,C");
    Set("CQuotesWnd0Bid", "Bid", "Bid,60");
    FixedPriceLayout loaded;
    EXPECT_FALSE(loaded.LoadColumns(QStringLiteral("CQuotesWnd0Bid")));
    EXPECT_EQ(Widths(loaded), QStringLiteral("40 54 70")) << "Ask set, the rest left as built";
    EXPECT_EQ(loaded.GetColumnFormat(2), 1u);
    EXPECT_EQ(loaded.GetColumnFormat(0), DT_NOCLIP);
}

TEST_F(FixedLayout, FitsAWidthOnePixelAtATimeBetweenItsLimits)
{
    const struct {
        int width;
        const char* widths;
    } cases[] = {
        {10, "40 54 54"},            // below the minimums: every column at its minimum
        {153, "42 56 55"},           // five pixels in turn from column 0
        {20000, "4000 5400 5400"},   // above the maximums
    };
    for (const auto& c : cases) {
        FixedPriceLayout layout;
        layout.FitToWidth(c.width);
        EXPECT_EQ(Widths(layout), QString::fromLatin1(c.widths)) << c.width;
    }
    FixedPriceLayout layout;
    // The columns start at 41, 60 and 60, which is 161. Column 0 gives one pixel and is then at
    // its minimum, so the other ten are shared by columns 1 and 2, five each.
    for (int i = 0; i < 3; ++i)
        layout.SetColumnWidth(i, 60);
    layout.SetColumnWidth(0, 41);
    layout.FitToWidth(150);  // 11 pixels from columns 1 and 2 in turn, column 0 one pixel once
    EXPECT_EQ(Widths(layout), QStringLiteral("40 55 55"));
    layout.SetColumnWidth(0, kMaxColumnWidth);
    layout.FitToWidth(0);
    EXPECT_EQ(Widths(layout), QStringLiteral("40 54 54")) << "a huge width shrinks at once, not pixel by pixel";
}

// Four columns of at least 40 pixels, each 60 wide: edges at 60, 120, 180 and 240.
class FourColumns : public CSizeInfo {
public:
    // The multiplier sets how far a column may grow. With 1 the maximum equals the minimum of 40,
    // and as SetColumnWidth still accepts 60, the columns are then past the point where they could
    // be widened.
    explicit FourColumns(int multiplier = 100)
    {
        const ColumnDefinition table[] = {
            {u"XXXXX", multiplier, 0, u"A"}, {u"XXXXX", multiplier, 0, u"B"},
            {u"XXXXX", multiplier, 0, u"C"}, {u"XXXXX", multiplier, 0, u"D"},
        };
        InitColumnsFromTable(table);
        for (int i = 0; i < 4; ++i)
            SetColumnWidth(i, 60);
    }
};

// The dragged column takes its new width from the pointer, within its limits, and the columns on
// its right make up the difference one pixel at a time. The column that starts is chosen by x
// modulo their number. For column 1 at x 101 the width is 101 - 60 = 41; of the 19 pixels freed,
// column 3 gets ten and column 2 nine.
TEST_F(FixedLayout, DraggingAnEdgeKeepsTheTotalAndLeavesTheColumnsLeftOfIt)
{
    const struct {
        int column;
        int x;
        int scroll;
        int multiplier;
        const char* widths;
    } cases[] = {
        {1, 100, 0, 100, "60 40 70 70"},    // 20 pixels right, in turn from column 2 (100 mod 2 = 0)
        {1, 101, 0, 100, "60 41 69 70"},    // from column 3 (101 mod 2 = 1)
        {1, -500, 0, 100, "60 40 70 70"},   // far left of the window: down to the minimum
        {1, 1000, 0, 100, "60 100 40 40"},  // far right: the columns right of it down to their minimum
        {0, 50, -30, 100, "80 53 54 53"},   // x 50 is 80 in the layout; from column 3 (80 mod 3 = 2)
        {2, 100, 0, 100, "60 60 40 80"},
        {1, 100, 0, 1, "60 60 60 60"},      // nothing right of the edge can grow
        {3, 100, 0, 100, "60 60 60 60"},    // the last column's edge
    };
    for (const auto& c : cases) {
        FourColumns layout(c.multiplier);
        // The pointer position is in window coordinates, so the offset has to be set before the
        // drag for x to be turned into a layout position.
        layout.SetScrollOffset(c.scroll);
        layout.DragColumnEdge(c.column, c.x);
        EXPECT_EQ(Widths(layout), QString::fromLatin1(c.widths)) << c.column << " to " << c.x;
        EXPECT_EQ(layout.GetTotalWidth(), 240);
    }
}

TEST_F(FixedLayout, FindsTheEdgeWithinFivePixelsTheLastOneExcluded)
{
    FourColumns layout;
    // The distance must be under 5 pixels, so 56 and 64 hit the edge at 60 while 55 and 65 miss
    // it. This differs from the extensible layout, which includes the fifth pixel and also offers
    // its last edge. The left border at 0 is no edge either.
    const struct {
        int x;
        int scroll;
        int column;
    } cases[] = {
        {56, 0, 0}, {64, 0, 0}, {55, 0, -1}, {65, 0, -1}, {178, 0, 2}, {240, 0, -1}, {30, -30, 0}, {0, 0, -1},
    };
    for (const auto& c : cases) {
        layout.SetScrollOffset(c.scroll);
        EXPECT_EQ(layout.HitColumnEdge(c.x), c.column) << c.x;
    }
    // A single column has only a last edge, so there is nothing to drag.
    CSizeInfo single;
    const ColumnDefinition one[] = {{u"XXXXX", 100, 0, u"A"}};
    single.InitColumnsFromTable(one);
    EXPECT_EQ(single.HitColumnEdge(40), -1);
}

TEST_F(FixedLayout, PaintsRaisedCellsFilledWithTheColourAndMovedByTheScrollOffset)
{
    FourColumns layout;
    QImage image(260, 24, QImage::Format_RGB32);
    // A colour that the header does not use marks the pixels it must leave alone.
    image.fill(QColor(10, 20, 30));
    Dc dc(&image);
    constexpr COLORREF kFill = RGB(200, 220, 240);
    // An offset of 10 puts the first cell at x 10 to 69 and the second at 70. The band is 19
    // pixels high and starts at row 1, so (69, 18) is the lower right corner of the first cell,
    // where the dark shadow belongs.
    layout.SetScrollOffset(10);
    layout.PaintHeader(dc, kFill);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(10, 20, 30)) << "left of the first cell";
    EXPECT_EQ(dc.GetPixel(10, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(69, 18), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(dc.GetPixel(12, 3), kFill);
    EXPECT_EQ(dc.GetPixel(70, 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the second cell";
    EXPECT_EQ(dc.GetPixel(20, 0), RGB(10, 20, 30)) << "the band starts one pixel down";
}

// The screen's measure keeps what it measured per font: a sample measured again after other fonts,
// the list font among them, has each font's own width, as a device context measures it.
TEST(ScreenColumnMeasure, ASampleMeasuredInFontsTakenInTurnHasEachFontsWidth)
{
    // Passing null switches to the screen's own measure and hands back the one in use. That one is
    // put back at the end so later tests keep their fixed character width; an ASSERT in between
    // would return early and skip this.
    const ColumnTextMeasure* installed = SetColumnTextMeasure(nullptr);
    const QString sample = QStringLiteral("000000000");
    const auto font = [](int height, int weight) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        SetFaceName(lf, QStringLiteral("DejaVu Sans"));
        return lf;
    };
    // The first two fonts differ only in height, the first and third only in weight, so widths
    // kept by one of these alone would be mixed up. The list font must stay at index 3, which the
    // last check uses.
    const LOGFONT fonts[] = {font(-12, FW_NORMAL), font(-20, FW_NORMAL), font(-12, FW_BOLD), DefaultListLogFont()};
    // The second round asks for samples already measured, after the other fonts have had their
    // turn, so it tests the kept values as well as the first measurement.
    for (int round = 0; round < 2; ++round) {
        for (const LOGFONT& lf : fonts) {
            SCOPED_TRACE(std::to_string(lf.lfHeight) + " " + std::to_string(lf.lfWeight));
            // Declared before the device context so that it is destroyed after it: the font must
            // outlive the context it is selected into.
            Font selected;
            selected.CreateFontIndirect(lf);
            Dc dc;
            dc.SelectObject(selected);
            const SIZE measured = GetColumnTextMeasure().GetTextExtent(sample, &lf);
            EXPECT_EQ(measured.cx, dc.GetTextExtent(sample).cx);
            EXPECT_EQ(measured.cy, dc.GetTextExtent(sample).cy);
        }
    }
    EXPECT_EQ(GetColumnTextMeasure().GetTextExtent(sample).cx, GetColumnTextMeasure().GetTextExtent(sample, &fonts[3]).cx)
        << "no font is the list font";
    SetColumnTextMeasure(installed);
}

}  // namespace
