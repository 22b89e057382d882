/*
 * Holds the column sets of the program's lists as constant tables and the classes that take them
 * over. A constructor passes its table to InitColumnsFromTable and then a number to LoadCaptions.
 * Three classes go further: CMMSizeInfo cuts down the columns shown after a reset, CQuoteSizeInfo
 * paints a low header of its own, and COrderListSizeInfo sets its header height to 0.
 */
#include "toolkit/lists/ListColumnSets.h"

#include "toolkit/lists/ColumnTextMeasure.h"

#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"

#include <vector>

namespace {

// The format codes of the column sets: upper case drawn without clipping.
constexpr ColumnFormat kL = DT_NOCLIP;
// Alignment and clipping are separate DrawText bits and can be combined freely. Left alignment is
// DT_LEFT, which is 0, so the left-aligned codes name no alignment bit.
constexpr ColumnFormat kC = DT_NOCLIP | DT_CENTER;
constexpr ColumnFormat kR = DT_NOCLIP | DT_RIGHT;
// Zero is a complete format: left aligned and clipped to the cell, so a long text cannot run into
// the next column. It differs from kL by case alone, which is easy to misread in the tables.
constexpr ColumnFormat kl = 0;
// Centred and clipped; the Language and Area columns use it.
constexpr ColumnFormat kc = DT_CENTER;

// A row gives a sample text in the shape of the column's content, a number, the format and the
// caption. Name is the one clipped column of this set. Every Aisle and Range column is directly
// followed by the column of its rule, and a new pair is best kept together in the same way.
constexpr ColumnDefinition kIssueColumns[] = {
    {u"WWWWWW", 100, kL, u"Instr"},
    {u"WWWWWWWWWWWWWWWWWWWWWWWW", 100, kl, u"Name"},
    {u"WWWWWW", 100, kL, u"Reg.Num"},
    {u"XXXXXXXXXXXX", 100, kL, u"ISIN"},
    {u"XXXXXXXXXXXXXXXX", 100, kL, u"Properties"},
    {u"XXXX", 100, kC, u"Curr"},
    {u"XXXXX", 100, kC, u"P.Curr"},
    {u"XXXXX", 100, kC, u"Settle"},
    {u"XXXX", 100, kR, u"Days"},
    {u"XXXXXX", 100, kC, u"I.Type"},
    {u"XXXX", 100, kC, u"List"},
    {u"XXXXXXXXXXXXX", 100, kC, u"Registry Date"},
    {u"XXXXXXXXXX", 100, kC, u"Cutoffdate"},
    {u"XXXXXXXX", 100, kC, u"Depo Acc"},
    {u"0000000000", 100, kR, u"Total"},
    {u"00.0000", 100, kR, u"Nominal"},
    {u"00.0000", 100, kR, u"Risk"},
    {u"000%", 100, kL, u"Aisle"},
    {u"XXXXXXXXXXXXX", 100, kR, u"Aisle rule"},
    {u"000%", 100, kL, u"Aisle1"},
    {u"XXXXXXXXXXXXX", 100, kR, u"Aisle1 rule"},
    {u"000%", 100, kL, u"Aisle2"},
    {u"XXXXXXXXXXXXX", 100, kR, u"Aisle2 rule"},
    {u"000%", 100, kL, u"Aisle CCP"},
    {u"XXXXXXXXXXXXX", 100, kR, u"Aisle CCP rule"},
    {u"000%", 100, kL, u"Range"},
    {u"XXXXXXXXXXXXX", 100, kR, u"Range rule"},
    {u"000%", 100, kL, u"Range CCP"},
    {u"XXXXXXXXXXXXX", 100, kR, u"Range CCP rule"},
    {u"XXXXXXXXXXXXX", 100, kR, u"Min Lot"},
    {u"000%", 100, kR, u"Lot size"},
    {u"000%", 100, kR, u"LotDBQ"},
    {u"00.0000", 100, kR, u"Ofc Open"},
    {u"00.0000", 100, kR, u"Ofc Close"},
    {u"00.0000", 100, kR, u"Ofc Cur"},
    {u"00.0000", 100, kR, u"Prc.Ind"},
};
// The order matters, because CMMSizeInfo::ResetVisibleColumns picks columns by number. Samples of
// the ± and % change columns end in '+', which allows for a sign next to the digits. The leading
// blanks of many captions are part of the text; AutomationCaption removes such blanks for the
// clipboard texts, where "  Bid" becomes "Bid".
constexpr ColumnDefinition kMMColumns[] = {
    {u"MMMMM", 100, kL, u"Instr"},
    {u"XXXXX", 100, kC, u"  Tick"},
    {u"0000.0000", 100, kR, u"  Last"},
    {u"0000.0000+", 100, kR, u"  ±Last"},
    {u"88/88/88 88:88:88", 100, kL, u"  Moment"},
    {u"000.00000", 100, kR, u"  Bid"},
    {u"000.00000", 100, kR, u"  Ask"},
    {u"0000.0000", 100, kR, u"  High"},
    {u"0000.0000", 100, kR, u"  Low"},
    {u"0000.0000", 100, kR, u"  Average"},
    {u"0000.0000", 100, kR, u"  Market"},
    {u"0000.0000", 100, kR, u"  Volume"},
    {u"0000.0000", 100, kR, u"  BOV"},
    {u"0000.0000", 100, kR, u"  SOV"},
    {u"000.00000", 100, kR, u"  Close"},
    {u"000.00000+", 100, kR, u"  ±Close"},
    {u"000.00000+", 100, kR, u"  %Close"},
    {u"000.00000", 100, kR, u"  Open"},
    {u"000.00000+", 100, kR, u"  ±Open"},
    {u"000.00000+", 100, kR, u"  %Open"},
    {u"000.00000", 100, kR, u"  Spread"},
    {u"000.00000", 100, kR, u"  %Spread"},
    {u"000.00000", 100, kR, u"  %Volume"},
    {u"99999", 100, kR, u"  Trades"},
    {u"0000.0000", 100, kR, u"Ofc Open"},
    {u"0000.0000", 100, kR, u"Ofc Close"},
    {u"000.00000", 100, kR, u"Ofc Cur"},
    {u"0000.0000", 100, kR, u"Market Price 0352ps"},
    {u"0000.0000", 100, kR, u"Market Price 046ps"},
    {u"0000.0000", 100, kR, u"Quote Price"},
    {u"XXXXXXXXXX", 100, kR, u"Lot Size"},
};
// The spin column has 2 where every other row in these tables has 100, so that number cannot be
// dropped as a constant.
constexpr ColumnDefinition kQuoteColumns[] = {
    {u"MMMMM", 100, kL, u"Firm"},
    {u"0.0000", 100, kR, u"Price"},
    {u"W00", 2, kC, u"spin"},
    {u"0000000", 100, kR, u"Size"},
};
// From Status onwards every column is clipped, so a long entry there ends at its own edge; the
// first three may draw beyond theirs.
constexpr ColumnDefinition kParticipantsColumns[] = {
    {u"MMMMMMMM", 100, kL, u"Name"},
    {u"+0(000)000-0000", 100, kL, u"Phone"},
    {u"MMMMMMMMMMM", 100, kL, u"City"},
    {u"MMMMMMMMM", 100, kl, u"Status"},
    {u"MMMMMMMMMMMM", 100, kl, u"Full Name"},
    {u"000000000000", 100, kl, u"INN"},
    {u"Off", 100, kl, u"Anonym"},
    {u"WWWWWW", 100, kl, u"CTL"},
    {u"WWWWWW", 100, kl, u"CSL"},
    {u"XXX", 100, kl, u"CSBADL"},
    {u"WWWWWW", 100, kl, u"CBL"},
    {u"WWWWWW", 100, kl, u"MTL"},
    {u"WWWWWW", 100, kl, u"MSL"},
    {u"XXX", 100, kl, u"MSBADL"},
    {u"WWWWWW", 100, kl, u"MBL"},
};
// Has the sample of the first row of kParticipantsColumns, but centres the name as the only
// column.
constexpr ColumnDefinition kShortParticipantsColumns[] = {
    {u"MMMMMMMM", 100, kC, u"Name"},
};
// The Price sample includes a currency code, so the column allows for one after the number.
constexpr ColumnDefinition kTradesColumns[] = {
    {u"WWWWWW", 100, kL, u"Instr"},
    {u"WWW", 100, kC, u"Type"},
    {u"00/00/0000 00:00", 100, kR, u"Trade Moment"},
    {u"00/00/0000 00:00", 100, kR, u"Affirm Moment"},
    {u"0000.0000 USD", 100, kR, u"Price"},
    {u"000000000", 100, kR, u"Qty"},
    {u"XXXXXXXXX", 100, kC, u"Lot Size"},
    {u"UNC", 100, kR, u"Stat"},
    {u"00.00", 100, kR, u"Rate"},
    {u"00/00/0000", 100, kR, u"Settle"},
    {u"X", 100, kR, u"Init action"},
};
// Quantity and Rsrv Qty are centred here but right aligned in kMyQuoteColumns and
// kOrderListColumns: alignment belongs to the set, not to the caption.
constexpr ColumnDefinition kAllQuotesColumns[] = {
    {u"WWWWWW", 100, kL, u"Instr"},
    {u"WWWWWWW", 100, kL, u"Issue"},
    {u"WWWWWW", 100, kR, u"Customer"},
    {u"0000.0000", 100, kR, u"Bid"},
    {u"0000.0000", 100, kR, u"Ask"},
    {u"XXXXXXXX", 100, kC, u"Curr/Reg"},
    {u"000000000", 100, kC, u"Quantity"},
    {u"000000000", 100, kC, u"Rsrv Qty"},
    {u"00/00/0000 00:00", 100, kL, u"Workstation"},
    {u"XXXXXXXX", 100, kC, u"Moment"},
    {u"XXXXXXXXX", 100, kC, u"Order Type"},
    {u"XXXXX", 100, kC, u"Stop"},
    {u"xxxxxxxxxxxxxx", 100, kC, u"Memo"},
    {u"XXXXX", 100, kL, u"Duration"},
};
// Lot Size and Amount have longer samples than Price: ten digits before the point, two after it
// and a currency code.
constexpr ColumnDefinition kReportsColumns[] = {
    {u"XXXXXXX", 100, kL, u"Instr"},
    {u"XXXXXXXXXXXX", 100, kL, u"Issue"},
    {u"XXX", 100, kL, u"Act"},
    {u"XXXX", 100, kC, u"Stat"},
    {u"1test1m-1test1m", 100, kL, u"Customer"},
    {u"TRNMM", 100, kL, u"Contra"},
    {u"0000.0000 USD", 100, kR, u"Price"},
    {u"00000000", 100, kR, u"Qty"},
    {u"0000000000.00 USD", 100, kR, u"Lot Size"},
    {u"0000000000.00 USD", 100, kR, u"Amount"},
    {u"00/00/0000", 100, kR, u"Settle"},
    {u"0000000000", 100, kR, u"Trans"},
    {u"00/00/0000 00:00", 100, kL, u"Moment"},
    {u"XXXXXXXXXXXX", 100, kR, u"Workstation"},
    {u"XXX", 100, kL, u"Reg"},
    {u"xxxxxxxxxxxxxxxxxxxxxxxxx", 100, kL, u"Memo"},
    {u"XXXXX", 100, kR, u"Market"},
    {u"00.00", 100, kR, u"Rate"},
    {u"0000000000", 100, kR, u"Ext. ID"},
};
// Subject comes last and is not clipped, so a subject longer than its short sample is not cut off
// at the cell's edge by DrawText.
constexpr ColumnDefinition kNewsColumns[] = {
    {u"00/00/0000 00:00", 100, kL, u"Moment"},
    {u"XXXXXXXXXX", 100, kC, u"Source"},
    {u"XXXXXXXXXX", 100, kL, u"Subject"},
};
constexpr ColumnDefinition kGlassColumns[] = {
    {u"MM", 100, kC, u"Act"},
    {u"MMMMM", 100, kL, u"Instr"},
};
constexpr ColumnDefinition kCallsColumns[] = {
    {u"WWWWW", 100, kL, u"Calls"},
};
// Property has by far the longest sample and is clipped all the same, which keeps an even longer
// text out of Versions.
constexpr ColumnDefinition kWksColumns[] = {
    {u"MMMMM", 100, kL, u"Firm"},
    {u"MMMMMMMM", 100, kL, u"Wks"},
    {u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 100, kl, u"Property"},
    {u"MMMM", 100, kl, u"Versions"},
    {u"MM", 100, kc, u"Language"},
};
// The same three columns also begin kRegistryListColumns, there with Section pinned. The tables
// are independent, so a change here does not reach the other one.
constexpr ColumnDefinition kInfoColumns[] = {
    {u"MMMMMM", 100, kL, u"Section"},
    {u"MMMMMMMM", 100, kL, u"Name"},
    {u"MMMMMMMMMMM", 100, kl, u"Value"},
};
// Section is the only column in these tables with kColumnPinned. The flag is or-ed into the format
// beside the drawing bits, so a format holds more than DrawText flags.
constexpr ColumnDefinition kRegistryListColumns[] = {
    {u"MMMMMM", 100, kL | kColumnPinned, u"Section"},
    {u"MMMMMMMM", 100, kL, u"Name"},
    {u"MMMMMMMMMMM", 100, kl, u"Value"},
    {u"MMMMM", 100, kc, u"Area"},
};
constexpr ColumnDefinition kAssetsHistoryColumns[] = {
    {u"00/00/00 00:00:00", 100, kL, u"Moment"},
    {u"MMM", 100, kL, u"Code"},
    {u"MMMMMM", 100, kL, u"Customer"},
    {u"MMM", 100, kL, u"Depo"},
    {u"MMMMMMM", 100, kL, u"Instr"},
    {u"MMMMMMM", 100, kL, u"Issue"},
    {u"MMMMMMMM", 100, kR, u"Amount"},
    {u"MMMMMMMMMMMMMMMMM", 100, kR, u"Account"},
    {u"MMMMMMMM", 100, kL, u"Status"},
};
constexpr ColumnDefinition kIPOColumns[] = {
    {u"MMMMMM", 100, kL, u"Customer"},
    {u"MMM", 100, kL, u"Type"},
    {u"MMMMM", 100, kR, u"Price"},
    {u"MMMMMM", 100, kR, u"Quantity"},
    {u"MMMMMMMM", 100, kR, u"(Max)Amount"},
};
constexpr ColumnDefinition kIPOParticipInfoColumns[] = {
    {u"MMMMMMMMMMM", 100, kC, u"Name"},
};
// Name is left aligned next to Status, while kIPOParticipInfoColumns centres it.
constexpr ColumnDefinition kIPOParticipHelpInfoColumns[] = {
    {u"MMMMMM", 100, kC, u"Status"},
    {u"MMMMMMMMMMM", 100, kL, u"Name"},
};
// In and Out have equally long samples and are both clipped, so a long text under In cannot cover
// the one under Out.
constexpr ColumnDefinition kEventColumns[] = {
    {u"01/01/01 01:01:01", 100, kL, u"Moment"},
    {u"MMMMM", 100, kL, u"Firm"},
    {u"WWWWW", 100, kL, u"Wks"},
    {u"WWWW", 100, kl, u"Cat."},
    {u"MMMM", 100, kC, u"Svr"},
    {u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 100, kl, u"In"},
    {u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 100, kl, u"Out"},
};
constexpr ColumnDefinition kOwnQuotesColumns[] = {
    {u"MMMMM", 100, kL, u"Instr"},
    {u"000.0000", 100, kR, u"BID"},
    {u"000.0000", 100, kR, u"ASK"},
    {u"XXXXXXX", 100, kL, u"Workstation"},
};
// Sttl Type, at the end, is the only clipped column; the others may draw past their cells.
constexpr ColumnDefinition kAdminSettlPairColumns[] = {
    {u"XXXXXXX", 100, kL, u"Pair"},
    {u"XXXX", 100, kL, u"Curr"},
    {u"XXXXXXXX", 100, kL, u"Bank Grp"},
    {u"XXXXXXXX", 100, kL, u"Depo Grp"},
    {u"XXXXXX", 100, kL, u"Firm"},
    {u"XXXXXXXXX", 100, kL, u"Depo Code"},
    {u"XXXXXXXXXXXXXXXXXXXX", 100, kL, u"Depo Account"},
    {u"XXXXX", 100, kL, u"I_out"},
    {u"XXXXXXXXX", 100, kL, u"Bank Code"},
    {u"XXXXXXXXXXXXXXXXXXXXX", 100, kL, u"Bank Account"},
    {u"XXXXX", 100, kL, u"M_out"},
    {u"XXXXXXXXXXXXXX", 100, kL, u"INN"},
    {u"XXXXXXXXXXXXXX", 100, kL, u"Client INN"},
    {u"XXX", 100, kL, u"B/S Enbl"},
    {u"XXX", 100, kL, u"Iss Type Enbl"},
    {u"XXXXXX", 100, kL, u"Auc Allwd"},
    {u"XXXXXX", 100, kR, u"Night Allwd"},
    {u"XXX", 100, kl, u"Sttl Type"},
};
constexpr ColumnDefinition kMyQuoteColumns[] = {
    {u"XXXXXXXX", 100, kL, u"Customer"},
    {u"XXXXXXX", 100, kR, u"Quantity"},
    {u"XXXXXXXX", 100, kR, u"Rsrv. Qty"},
    {u"XXXXXX", 100, kR, u"Price"},
    {u"XXXXXX", 100, kR, u"Stop"},
    {u"XXXXXXXXX", 100, kL, u"Order Type"},
};
constexpr ColumnDefinition kOrderListColumns[] = {
    {u"XXXXXXX", 100, kL, u"Customer"},
    {u"XXXXXXXXX", 100, kR, u"Price"},
    {u"XXXXXXX", 100, kR, u"Quantity"},
    {u"XXXXXXX", 100, kR, u"Rsrv. Qty"},
};
constexpr ColumnDefinition kAdminAssetColumns[] = {
    {u"XXXXXX", 100, kL, u"Code"},
    {u"XXXXXXXXXXXXXXXXXXXX", 100, kL, u"Account"},
    {u"XXXXXX", 100, kL, u"Curr/Instr"},
    {u"XXXXXXXXXX", 100, kL, u"Issue"},
    {u"XXXXXX", 100, kL, u"Firm"},
    {u"XXX", 100, kL, u"Type"},
    {u"XXXXXX", 100, kL, u"Accounts"},
    {u"XXXXXXXXXXXXXX", 100, kL, u"Free"},
    {u"XXXXXXXXXXXXXX", 100, kL, u"Blocked"},
    {u"XXXXXXXXXXXXXX", 100, kL, u"Initial"},
};
constexpr ColumnDefinition kAdminBondColumns[] = {
    {u"XXXXXX", 100, kL, u"Instr"},
    {u"XXXXX", 100, kL, u"Delivery Date"},
    {u"XXXXX", 100, kL, u"Nkd1"},
    {u"XXXXX", 100, kL, u"Nkd2"},
};
// The amounts are right aligned, so their last digits line up; kAdminAssetColumns has its Free and
// Initial columns at the left instead.
constexpr ColumnDefinition kLegalLimitColumns[] = {
    {u"XXXXXXXX", 100, kL, u"Firm"},
    {u"XXXXXXXXXX", 100, kL, u"Customer"},
    {u"XXXXXXXXXXXXXXX", 100, kR, u"Free"},
    {u"XXXXXXXXXXXXXXX", 100, kR, u"Initial"},
    {u"XXXXXXXXXXXXXXX", 100, kR, u"Total"},
};

}  // namespace

// The table goes in first: LoadCaptions is given only a number, so the columns its captions belong
// to have to exist by then. The other constructors keep the same order.
CIssueSizeInfo::CIssueSizeInfo()
{
    InitColumnsFromTable(kIssueColumns);
    LoadCaptions(6221);
}

CMMSizeInfo::CMMSizeInfo()
{
    InitColumnsFromTable(kMMColumns);
    LoadCaptions(6244);
}

CQuoteSizeInfo::CQuoteSizeInfo()
{
    InitColumnsFromTable(kQuoteColumns);
    // The height is measured with the stock proportional font, so it does not depend on the font
    // the list itself uses.
    const LOGFONT systemFont = GetStockFont(ANSI_VAR_FONT).LogFont();
    // Half a line of text is enough, as PaintHeader draws markers and no captions. The division
    // drops the remainder: a text height of 13 gives a header of 6.
    m_headerHeight = GetColumnTextMeasure().GetTextExtent(QStringLiteral("X"), &systemFont).cy / 2;
    LoadCaptions(6245);
}

CParticipantsSizeInfo::CParticipantsSizeInfo()
{
    InitColumnsFromTable(kParticipantsColumns);
    LoadCaptions(6246);
}

CShortParticipantsSizeInfo::CShortParticipantsSizeInfo()
{
    InitColumnsFromTable(kShortParticipantsColumns);
    LoadCaptions(6247);
}

CTradesSizeInfo::CTradesSizeInfo()
{
    InitColumnsFromTable(kTradesColumns);
    LoadCaptions(6248);
}

CAllQuotesSizeInfo::CAllQuotesSizeInfo()
{
    InitColumnsFromTable(kAllQuotesColumns);
    LoadCaptions(6249);
}

CReportsSizeInfo::CReportsSizeInfo()
{
    InitColumnsFromTable(kReportsColumns);
    // The sets before and after this one take 6249 and 6251, but this one takes 243. A caption
    // number therefore cannot be worked out from the order of the classes.
    LoadCaptions(243);
}

CNewsSizeInfo::CNewsSizeInfo()
{
    InitColumnsFromTable(kNewsColumns);
    LoadCaptions(6251);
}

CGlassSizeInfo::CGlassSizeInfo()
{
    InitColumnsFromTable(kGlassColumns);
    LoadCaptions(6252);
}

CCallsSizeInfo::CCallsSizeInfo()
{
    InitColumnsFromTable(kCallsColumns);
    LoadCaptions(6253);
}

CWksSizeInfo::CWksSizeInfo()
{
    InitColumnsFromTable(kWksColumns);
    LoadCaptions(6254);
}

CInfoSizeInfo::CInfoSizeInfo()
{
    InitColumnsFromTable(kInfoColumns);
    LoadCaptions(6255);
}

CRegistrySizeInfo::CRegistrySizeInfo()
{
    InitColumnsFromTable(kRegistryListColumns);
    LoadCaptions(6256);
}

CAssetsHistorySizeInfo::CAssetsHistorySizeInfo()
{
    InitColumnsFromTable(kAssetsHistoryColumns);
    LoadCaptions(6257);
}

CIPOSizeInfo::CIPOSizeInfo()
{
    InitColumnsFromTable(kIPOColumns);
    LoadCaptions(6220);
}

CIPOParticipInfo::CIPOParticipInfo()
{
    InitColumnsFromTable(kIPOParticipInfoColumns);
    LoadCaptions(6258);
}

CIPOParticipHelpInfo::CIPOParticipHelpInfo()
{
    InitColumnsFromTable(kIPOParticipHelpInfoColumns);
    LoadCaptions(6259);
}

CEventSizeInfo::CEventSizeInfo()
{
    InitColumnsFromTable(kEventColumns);
    LoadCaptions(6260);
}

COwnQuotesSizeInfo::COwnQuotesSizeInfo()
{
    InitColumnsFromTable(kOwnQuotesColumns);
    LoadCaptions(6261);
}

CAdminSettlPairSizeInfo::CAdminSettlPairSizeInfo()
{
    InitColumnsFromTable(kAdminSettlPairColumns);
    // The last six sets use 205 to 209 and 212, apart from the run that starts with 6220; 210 and
    // 211 belong to none of the sets here.
    LoadCaptions(205);
}

CMyQuoteSizeInfo::CMyQuoteSizeInfo()
{
    InitColumnsFromTable(kMyQuoteColumns);
    LoadCaptions(206);
}

COrderListSizeInfo::COrderListSizeInfo()
{
    InitColumnsFromTable(kOrderListColumns);
    // Leaves no room for a header band, yet the columns still get their captions below.
    m_headerHeight = 0;
    LoadCaptions(207);
}

CAdminAssetSizeInfo::CAdminAssetSizeInfo()
{
    InitColumnsFromTable(kAdminAssetColumns);
    LoadCaptions(208);
}

CAdminBondSizeInfo::CAdminBondSizeInfo()
{
    InitColumnsFromTable(kAdminBondColumns);
    LoadCaptions(209);
}

CLegalLimitSizeInfo::CLegalLimitSizeInfo()
{
    InitColumnsFromTable(kLegalLimitColumns);
    LoadCaptions(212);
}

void CMMSizeInfo::ResetVisibleColumns()
{
    // Has to run first: it resets the shown columns, and the removal below then works on that
    // fresh list. In the other order the reset would undo the removal.
    CSizeInfoEx::ResetVisibleColumns();
    // Counted from 0 in kMMColumns, the numbers kept are the rows Instr, Bid and Ask, so a row
    // inserted ahead of them calls for a check here. The columns that stay keep their order, and
    // erase_if changes the shown list itself, not a copy.
    std::erase_if(GetShownColumns(), [](const CColumn& column) {
        return column.id != 0 && column.id != 5 && column.id != 6;
    });
}

// Draws a band without captions: a frame around the total width and a small triangle pointing down
// at each boundary between columns. Widths are read anew at each call, so the markers follow a
// changed column. The colour argument is left unnamed because the pens take system colours.
void CQuoteSizeInfo::PaintHeader(Dc& dc, COLORREF) const
{
    const Pen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    const Pen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    const Pen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    const int total = GetTotalWidth();
    const int height = m_headerHeight;
    const Pen old = dc.SelectObject(shadow);
    // LineTo moves the current position, so each line starts where the last one ended. With a
    // total of 100 and a height of 6 the shadow pen goes from (100, 0) to (0, 0) and (0, 5), then
    // the highlight pen to (99, 5) and (99, 0). Dark at the top and left and light opposite make
    // the band look sunken.
    dc.MoveTo(total, 0);
    dc.LineTo(0, 0);
    dc.LineTo(0, height - 1);
    dc.SelectObject(highlight);
    dc.LineTo(total - 1, height - 1);
    dc.LineTo(total - 1, 0);
    // A marker at the left edge of every column after the first.
    int edge = 0;
    // Starts at 1 because the first column's left edge is the frame itself; a set with one column
    // gets no marker. With widths 50 and 40 the first two markers stand at 50 and 90.
    for (int i = 1; i < GetColumnCount(); ++i) {
        edge += GetColumnWidth(i - 1);
        dc.SelectObject(shadow);
        // For an edge of 50 and a height of 6 the triangle has its tip at (50, 5) and its upper
        // corners at (47, 1) and (53, 1). The left side is in shadow and the top highlighted.
        dc.MoveTo(edge, height - 1);
        dc.LineTo(edge - height / 2, 1);
        dc.SelectObject(highlight);
        dc.LineTo(edge + height / 2, 1);
        dc.SelectObject(dark);
        // Goes back to the tip, because the right side is drawn upwards from there in the darkest
        // pen.
        dc.MoveTo(edge, height - 1);
        dc.LineTo(edge + height / 2, 1);
    }
    // Gives the caller's pen back before the three local pens reach the end of their life.
    dc.SelectObject(old);
}

// Column widths are measured with the font passed in, unlike the header height, for which the
// constructor uses a stock font.
void CQuoteSizeInfo::OnFontChanged(const LOGFONT& font)
{
    MeasureColumns(&font);
}
