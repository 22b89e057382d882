// The column sets of the list kinds: every kind's columns, captions and folder, and the kinds that show
// or draw their columns their own way.
#include "toolkit/tests/ColumnLayoutSupport.h"

#include "toolkit/lists/ListColumnSets.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SysColors.h"

#include <QImage>
#include <QStringList>

#include <memory>

namespace {

// A plain function for each kind, so the table below can hold its address and every test can build
// a fresh layout from it.
template <class Kind>
std::unique_ptr<CSizeInfoBase> Make()
{
    return std::make_unique<Kind>();
}

// One list kind with everything expected of it. The names, codes and captions run in parallel, one
// entry per definition in definition order, so a new column has to be added to all three.
struct KindCase {
    std::unique_ptr<CSizeInfoBase> (*make)();
    // True for a CSizeInfo, whose columns are fixed; false for a CSizeInfoEx, whose columns can be
    // hidden and rearranged.
    bool fixed;
    int folder;
    UINT captionString;
    const char* names;     // setting names, "|" between them
    const char* codes;     // L C R without clipping, l c r clipped, P pinned
    const char16_t* captions;  // the caption string as the lists show it
};

// Setting names and captions are kept apart because they can differ: the order book saves "spin"
// and "Size" but shows "Cond" and "Qty". Saved layouts are found by the setting name, so changing
// one would cut users off from their stored columns. Several kinds may share a folder, as 44 does
// for three of them.
const KindCase kKinds[] = {
        {Make<CIssueSizeInfo>, false, 44, 6221,
         "Instr|Name|Reg.Num|ISIN|Properties|Curr|P.Curr|Settle|Days|I.Type|List|Registry Date|Cutoffdate|"
          "Depo Acc|Total|Nominal|Risk|Aisle|Aisle rule|Aisle1|Aisle1 rule|Aisle2|Aisle2 rule|Aisle CCP|"
          "Aisle CCP rule|Range|Range rule|Range CCP|Range CCP rule|Min Lot|Lot size|LotDBQ|Ofc Open|Ofc Close|"
          "Ofc Cur|Prc.Ind",
         "L l L L L C C C R C C C C C R R R L R L R L R L R L R L R R R R R R R R",
         u"Instr,Name,Reg.Num,ISIN,Properties,Curr,P.Curr,Settle,Days,I.Type,List,Registry Date,Cutoffdate,"
          u"Depo Acc,Total,Nominal,Risk,Aisle,Aisle rule,Aisle1,Aisle1 rule,Aisle2,Aisle2 rule,Aisle CCP,"
          u"Aisle CCP rule,Range,Range rule,Range CCP,Range CCP rule,Min Lot,Lot Size,LotDBQ,Ofc Open,Ofc Close,"
          u"Ofc Cur,Prc.Ind"},
        {Make<CMMSizeInfo>, false, 47, 6244,
         "Instr|Tick|Last|±Last|Moment|Bid|Ask|High|Low|Average|Market|Volume|BOV|SOV|Close|±Close|%Close|"
          "Open|±Open|%Open|Spread|%Spread|%Volume|Trades|Ofc Open|Ofc Close|Ofc Cur|Market Price 0352ps|"
          "Market Price 046ps|Quote Price|Lot Size",
         "L C R R L R R R R R R R R R R R R R R R R R R R R R R R R R R",
         u"Instr,Tick,Last,±Last,Moment,Bid,Ask,High,Low,Average,Market,Volume,BOV,SOV,Close,±Close,%Close,"
          u"Open,±Open,%Open,Spread,%Spread,%Volume,Trades,Ofc Open,Ofc Close,Ofc Cur,Market Price 0352ps,"
          u"Market Price 046ps,Quote Price,Lot Size"},
        {Make<CQuoteSizeInfo>, true, 42, 6245,
         "Firm|Price|spin|Size",
         "L R C R",
         u"Firm,Price,Cond,Qty"},
        {Make<CParticipantsSizeInfo>, false, 46, 6246,
         "Name|Phone|City|Status|Full Name|INN|Anonym|CTL|CSL|CSBADL|CBL|MTL|MSL|MSBADL|MBL",
         "L L L l l l l l l l l l l l l",
         u"Name,Phone,City,Status,Full Name,INN,Anonym,CTL,CSL,CSBADL,CBL,MTL,MSL,MSBADL,MBL"},
        {Make<CShortParticipantsSizeInfo>, true, 46, 6247,
         "Name",
         "C",
         u"Name"},
        {Make<CTradesSizeInfo>, false, 43, 6248,
         "Instr|Type|Trade Moment|Affirm Moment|Price|Qty|Lot Size|Stat|Rate|Settle|Init action",
         "L C R R R R C R R R R",
         u"Instr,Type,Trade Moment,Affirm Moment,Price,Qty,Lot Size,Stat,Rate,Settle,Init action"},
        {Make<CAllQuotesSizeInfo>, false, 71, 6249,
         "Instr|Issue|Customer|Bid|Ask|Curr/Reg|Quantity|Rsrv Qty|Workstation|Moment|Order Type|Stop|Memo|"
          "Duration",
         "L L R R R C C C L C C C C L",
         u"Instr,Issue,Customer,Bid,Ask,Curr/Reg,Quantity,Rsrv Qty,Workstation,Moment,Order Type,Stop,Memo,"
          u"Duration"},
        {Make<CReportsSizeInfo>, false, 49, 243,
         "Instr|Issue|Act|Stat|Customer|Contra|Price|Qty|Lot Size|Amount|Settle|Trans|Moment|Workstation|Reg|"
          "Memo|Market|Rate|Ext. ID",
         "L L L C L L R R R R R R L R L L R R R",
         u"Instr,Issue,Act,Stat,Customer,Contra,Price,Qty,Lot Size,Amount,Settle,Trans,Moment,Workstation,Reg,"
          u"Memo,Market,Rate,Ext. ID"},
        {Make<CNewsSizeInfo>, false, 48, 6251,
         "Moment|Source|Subject",
         "L C L",
         u"Moment,Source,Subject"},
        {Make<CGlassSizeInfo>, false, 49, 6252,
         "Act|Instr",
         "C L",
         u"Act,Instr"},
        {Make<CCallsSizeInfo>, false, 51, 6253,
         "Calls",
         "L",
         u"Calls"},
        {Make<CWksSizeInfo>, false, 44, 6254,
         "Firm|Wks|Property|Versions|Language",
         "L L l l c",
         u"Firm,Wks,Property,Versions,Language"},
        {Make<CInfoSizeInfo>, false, 11, 6255,
         "Section|Name|Value",
         "L L l",
         u"Section,Name,Value"},
        {Make<CRegistrySizeInfo>, false, 11, 6256,
         "Section|Name|Value|Area",
         "LP L l c",
         u"Section,Name,Value,Area"},
        {Make<CAssetsHistorySizeInfo>, true, 66, 6257,
         "Moment|Code|Customer|Depo|Instr|Issue|Amount|Account|Status",
         "L L L L L L R R L",
         u"Moment,Code,Customer,Depo,Instr,Issue,Amount,Account,Status"},
        {Make<CIPOSizeInfo>, false, 66, 6220,
         "Customer|Type|Price|Quantity|(Max)Amount",
         "L L R R R",
         u"Customer,Type,Price,Quantity,(Max)Amount"},
        {Make<CIPOParticipInfo>, true, 46, 6258,
         "Name",
         "C",
         u"Name"},
        {Make<CIPOParticipHelpInfo>, true, 46, 6259,
         "Status|Name",
         "C L",
         u"Status,\"Name"},
        {Make<CEventSizeInfo>, false, 44, 6260,
         "Moment|Firm|Wks|Cat.|Svr|In|Out",
         "L L L l C l l",
         u"Moment,Firm,Wks,Cat.,Svr,In,Out"},
        {Make<COwnQuotesSizeInfo>, false, 45, 6261,
         "Instr|BID|ASK|Workstation",
         "L R R L",
         u"Instr,BID,ASK,Workstation"},
        {Make<CAdminSettlPairSizeInfo>, false, 69, 205,
         "Pair|Curr|Bank Grp|Depo Grp|Firm|Depo Code|Depo Account|I_out|Bank Code|Bank Account|M_out|INN|"
          "Client INN|B/S Enbl|Iss Type Enbl|Auc Allwd|Night Allwd|Sttl Type",
         "L L L L L L L L L L L L L L L L R l",
         u"Pair,Curr,Bank Grp,Depo Grp,Firm,Depo Code,Depo Account,I_out,Bank Code,Bank Account,M_out,INN,"
          u"Client INN,B/S Enbl,Iss Type Enbl,Auc Allwd,Night Allwd,Sttl Type"},
        {Make<CMyQuoteSizeInfo>, false, 69, 206,
         "Customer|Quantity|Rsrv. Qty|Price|Stop|Order Type",
         "L R R R R L",
         u"Customer,Quantity,Rsrv. Qty,Price,Stop,Order Type"},
        {Make<COrderListSizeInfo>, true, 69, 207,
         "Customer|Price|Quantity|Rsrv. Qty",
         "L R R R",
         u"Customer,Price,Quantity,Rsrv. Qty"},
        {Make<CAdminAssetSizeInfo>, false, 66, 208,
         "Code|Account|Curr/Instr|Issue|Firm|Type|Accounts|Free|Blocked|Initial",
         "L L L L L L L L L L",
         u"Code,Account,Curr/Instr,Issue,Firm,Type,Accounts,Free,Blocked,Initial"},
        {Make<CAdminBondSizeInfo>, false, 66, 209,
         "Instr|Delivery Date|Nkd1|Nkd2",
         "L L L L",
         u"Instr,Delivery Date,Nkd1,Nkd2"},
        {Make<CLegalLimitSizeInfo>, false, 74, 212,
         "Firm|Customer|Free|Initial|Total",
         "L L R R R",
         u"Firm,Customer,Free,Initial,Total"},};

// Builds the short code used in the table. A left aligned, unclipped, pinned column gives "LP",
// and a right aligned one without DT_NOCLIP gives "r". The P is added after the lowering, so it
// stays a capital in both cases.
QString CodeOf(ColumnFormat format)
{
    QString code(AlignmentLetter(format));
    if (!(format & DT_NOCLIP))
        code = code.toLower();
    if (format & kColumnPinned)
        code += QLatin1Char('P');
    return code;
}

using ColumnSets = ColumnLayoutTest;

// Each kind is compared column by column with its row, then its caption resource with the expected
// text, and last the captions the layout split out of that resource.
TEST_F(ColumnSets, EveryKindHasTheColumnsCaptionsAndFolderOfItsList)
{
    for (const KindCase& k : kKinds) {
        const std::unique_ptr<CSizeInfoBase> layout = k.make();
        // The two layout classes offer names, formats and folder through different calls, so the
        // kind is found by a cast and each later read picks the matching one.
        auto* fixed = dynamic_cast<CSizeInfo*>(layout.get());
        auto* extensible = dynamic_cast<CSizeInfoEx*>(layout.get());
        // This has to stop the test on a mismatch, since the reads below rely on the pointer that
        // belongs to the kind.
        ASSERT_EQ(fixed != nullptr, k.fixed) << k.names;
        QStringList names;
        QStringList codes;
        for (int j = 0; j < layout->GetDefinitionCount(); ++j) {
            names << (fixed ? fixed->GetColumnName(j) : extensible->GetDefinitions()[j].name);
            codes << CodeOf(fixed ? fixed->GetColumnFormat(j) : extensible->GetDefinitions()[j].format);
        }
        EXPECT_EQ(names.join(QLatin1Char('|')), QString::fromUtf8(k.names));
        EXPECT_EQ(codes.join(QLatin1Char(' ')), QString::fromUtf8(k.codes)) << k.names;
        EXPECT_EQ(fixed ? fixed->GetColorFolder() : extensible->GetColorFolder(), k.folder) << k.names;
        const QString captions = QString::fromUtf16(k.captions);
        EXPECT_EQ(Resources::LoadString(k.captionString), captions) << k.captionString;
        EXPECT_EQ(QStringList(layout->GetCaptions().begin(), layout->GetCaptions().end()), captions.split(u','));
        // Captions are matched to definitions by index, so a lost or extra comma in the resource
        // would shift every caption after it.
        EXPECT_EQ(static_cast<int>(layout->GetCaptions().size()), layout->GetDefinitionCount()) << k.names;
    }
}

// Each character of a sample measures 7 pixels in this font. The 17 characters of "88/88/88
// 88:88:88" give 119 and "99999" gives 35. A fixed layout adds 5, so Account has a minimum of 17 *
// 7 + 5 = 124 and, with its factor of 100, a maximum of 12400.
TEST_F(ColumnSets, WidthsAreTheSamplesExtentsTheFixedOnesWithFivePixelsMore)
{
    CMMSizeInfo minder;
    EXPECT_EQ(minder.GetDefinitions()[4].width, 7 * 17) << "Moment, 88/88/88 88:88:88";
    EXPECT_EQ(minder.GetDefinitions()[23].width, 7 * 5) << "Trades, 99999";
    CAssetsHistorySizeInfo history;
    EXPECT_EQ(history.GetMinWidth(7), 7 * 17 + 5) << "Account, M x 17";
    EXPECT_EQ(history.GetMaxWidth(7), 100 * (7 * 17 + 5));
    EXPECT_EQ(history.GetHeaderHeight(), 13 + 6);
}

// Loading from a section that does not exist succeeds and falls back to the kind's default
// columns. Fixed kinds are skipped, as they have no such choice of columns.
TEST_F(ColumnSets, ANewMarketMinderShowsInstrBidAndAskAndEveryOtherKindAllItsColumns)
{
    for (const KindCase& k : kKinds) {
        const std::unique_ptr<CSizeInfoBase> layout = k.make();
        auto* extensible = dynamic_cast<CSizeInfoEx*>(layout.get());
        if (!extensible)
            continue;
        ASSERT_TRUE(extensible->LoadColumns(QStringLiteral("NothingSavedHdr")));
        QStringList shown;
        for (int i = 0; i < extensible->GetColumnCount(); ++i)
            shown << extensible->GetCaption(i);
        if (dynamic_cast<CMMSizeInfo*>(extensible))
            EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral("Instr,Bid,Ask"));
        else
            EXPECT_EQ(shown.join(QLatin1Char(',')), QString::fromUtf16(k.captions));
    }
}

// Section is the pinned column, "LP" in the table, so loading moves it to the front whatever place
// was saved. Its saved width of 60 moves with it, while Name and Value keep their order.
TEST_F(ColumnSets, ARegistryLayoutSavedWithSectionLastShowsSectionFirst)
{
    // "Visible" lists the shown names in order, each followed by a comma. Each name is then a key
    // of its own that holds caption, width and alignment letter.
    Set("CRegistryWndHdr", "Visible", "Name,Value,Section,");
    Set("CRegistryWndHdr", "Name", "Name,80,L");
    Set("CRegistryWndHdr", "Value", "Value,120,L");
    Set("CRegistryWndHdr", "Section", "Section,60,L");
    CRegistrySizeInfo registry;
    ASSERT_TRUE(registry.LoadColumns(QStringLiteral("CRegistryWndHdr")));
    EXPECT_EQ(registry.BuildCaptionLine(QLatin1Char(',')), QStringLiteral("Section,Name,Value,\n"));
    EXPECT_EQ(registry.GetColumnWidth(0), 60);
}

// A height of 0 alone would not prove that nothing is drawn, so the band is also painted onto a
// white image, which must come out unchanged.
TEST_F(ColumnSets, TheOwnOrderListsShowNoCaptionBand)
{
    COrderListSizeInfo orders;
    EXPECT_EQ(orders.GetHeaderHeight(), 0);
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    // QImage shares its pixels until one copy is written to, so this copy stays white when the
    // other image is painted.
    const QImage before = image;
    Dc dc(&image);
    orders.PaintHeader(dc, RGB(0, 0, 255));
    EXPECT_EQ(image, before);
}

TEST_F(ColumnSets, AnOrderBookMeasuresItsFourColumnsAgainInANewFont)
{
    CQuoteSizeInfo book;
    // lfHeight is negative when it gives the character height, hence the absolute value. The band
    // takes half of the sum, rounded down.
    const int systemHeight = std::abs(GetStockFont(ANSI_VAR_FONT).LogFont().lfHeight) + 4;
    EXPECT_EQ(book.GetHeaderHeight(), systemHeight / 2) << "half the height of X in the system's variable font";
    const int minimums[] = {40, 47, 26, 54};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(book.GetMinWidth(i), minimums[i]) << i;
    EXPECT_EQ(book.GetMaxWidth(2), 52) << "Cond may grow to twice its minimum";

    // The first column is moved off its minimum, so that finding it at 55 afterwards shows that a
    // font change also resets the current widths.
    book.SetColumnWidth(0, 300);
    LOGFONT larger = DefaultListLogFont();
    // A negative height asks for characters 20 pixels tall.
    larger.lfHeight = -20;
    book.OnFontChanged(larger);
    const int remeasured[] = {55, 65, 35, 75};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(book.GetMinWidth(i), remeasured[i]) << i;
        EXPECT_EQ(book.GetColumnWidth(i), remeasured[i]) << i;
    }
    // The factor of 2 is applied again to the new minimum: 2 * 35 = 70, where it was 2 * 26 = 52.
    EXPECT_EQ(book.GetMaxWidth(2), 70);
    EXPECT_EQ(book.GetHeaderHeight(), systemHeight / 2) << "the band keeps the system font";
}

// The minimum widths 40, 47, 26 and 54 add up to 167, so the last pixel column of the frame is x =
// 166.
TEST_F(ColumnSets, AnOrderBookDrawsAFrameAndAMarkerAtEveryColumnEdge)
{
    CQuoteSizeInfo book;
    // The default height comes from the system font. Setting 8 fixes the rows, with the top line
    // at y = 0 and the bottom line at y = 7.
    book.SetHeaderHeight(8);
    QImage image(200, 8, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    Dc dc(&image);
    book.PaintHeader(dc, RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(20, 0), GetSysColor(COLOR_BTNSHADOW)) << "the top";
    EXPECT_EQ(dc.GetPixel(20, 7), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the bottom";
    EXPECT_EQ(dc.GetPixel(166, 4), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the right edge";
    // Price's left edge is 40: a shadow line up to the left, a dark one up to the right.
    EXPECT_EQ(dc.GetPixel(38, 4), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dc.GetPixel(42, 4), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(dc.GetPixel(40, 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << "joined by a highlight line";
    // This point lies inside the first column, away from frame and markers. It keeps the image's
    // own colour although a blue band colour was passed in.
    EXPECT_EQ(dc.GetPixel(20, 4), RGB(10, 20, 30)) << "nothing filled";
}

}  // namespace
