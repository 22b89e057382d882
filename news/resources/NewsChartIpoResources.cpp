#include "news/resources/NewsChartIpoSymbols.h"

// The English texts of news, chat and charts, and IPO and market making,
// as the program shows them without a language file (trailing blanks and spellings as they are).
void RegisterNewsChartIpoResources()
{
    VANTOR_NEWS_CHART_IPO_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {122, u"Communications\tF11"},
        {125, u"Events"},  // IDS_MNUITEVENTS
        {128, u"Market Making"},  // IDS_MNUITEMMM
        {132, u"&News"},  // IDS_MNUITEMNEWS2
        {232, u"HANGUP"},
        {234, u"Karvel Communication"},
        {235, u"Error: Connection closed"},
        {236, u"HOLD"},
        {258, u"Time Chart:"},
        {259, u"Frame"},
        {260, u"1 day"},
        {261, u"2 days"},
        {262, u"3 days"},
        {263, u"1 week"},
        {264, u"2 weeks"},
        {265, u"1 month"},
        {266, u"2 months"},
        {267, u"Interval"},
        {268, u"1 minute"},
        {269, u"Source"},
        {270, u"Bid/Ask"},
        {272, u"Tick Chart"},
        {273, u"[>=1000][multiplier 0.001]0.0\\M;[>0]0.0\\T;#"},
        {274, u"[>=1000000][multiplier 0.000001]0.0\\M;[>=1000][multiplier 0.001]0.0\\T;#"},
        {275, u"Volume"},
        {284, u"Error: Customer not found"},
        {285, u"Error: Customer's currency does not match issue's one"},
        {287, u"Common Price"},
        {288, u"Standard"},
        {289, u"Mixed"},
        {290, u"Price Cut-off #1"},
        {291, u"Price Cut-off #2"},
        {306, u"Ok"},
        {307, u"N/A"},
        {311, u"Karvel News"},  // IDS_KVZNEWS
        {362, u"Yield"},
        {571, u"Customer,Type,Yield,Quantity,(Max)Amount"},
        {5322, u"\r\nAuction\r\nis open\r\nfor bids"},
        {5325, u"\r\nAuction\r\nis\r\nclosed"},
        {5767, u"Chart Server is not available. Please contact Technical Support Service"},
        {5768, u"Access denied"},
        {5769, u"Sorry, There is no data for this type of chart."},
        {6199, u"5 minutes"},
        {6200, u"15 minutes"},
        {6201, u"1 hour"},
        {6220, u"Customer,Type,Price,Quantity,(Max)Amount"},
        {6247, u"Name"},
        {6251, u"Moment,Source,Subject"},  // IDS_CLMN_NEWS
        {6258, u"Name"},
        {6259, u"Status,\"Name"},
        {6260, u"Moment,Firm,Wks,Cat.,Svr,In,Out"},  // IDS_CLMN_EVT
    });
}
