/*
 * Enters the built-in resources of news, chat and charts into the resource tables: symbols first,
 * then the chat and chart dialogs through their own functions, then the numbered strings and the
 * two filter panels. The panel templates are built here as data, one function for each. Numbers
 * tie the parts together: string 125, for one, is the number of IDS_MNUITEVENTS in the symbol
 * list. Some symbols used here, such as IDC_FILTER and IDC_FIRM, are not in that list and come in
 * through the headers it includes.
 */
#include "news/resources/NewsChartIpoSymbols.h"

#include "news/resources/ChartSymbols.h"
#include "news/resources/ChatSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr DWORD kNewsChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kNewsTab = kNewsChild | WS_TABSTOP;
// ES_AUTOHSCROLL lets a text grow past its box, which for Severity is just 30 units wide.
constexpr DWORD kNewsEdit = kNewsTab | WS_BORDER | ES_AUTOHSCROLL;
// CBS_SORT orders the entries by text, so an entry's index does not follow the order of adding.
constexpr DWORD kNewsList = kNewsTab | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT;
// BS_PUSHLIKE draws the check box as a button that stays down while checked, so it shows a lasting
// state where a push button would just fire once.
constexpr DWORD kNewsPushCheck = kNewsTab | BS_AUTOCHECKBOX | BS_PUSHLIKE;

// The news filter panel (5241): one line above the news list.
DialogTemplate NewsFilterTemplate()
{
    DialogTemplate d = Template(IDD_NEWS_FILTER, "IDD_NEWS_FILTER", QString(), kStripTemplateStyle, RECT{0, 0, 454, 21});
    // Here IDC_APPLY is a plain push button, while in the events panel the same number is a
    // push-like check box; shared handling has to tell them apart by panel.
    d.items = {
        Item(IDC_NF_FILTER_LABEL, "IDC_NF_FILTER_LABEL", "STATIC", "Filter: ", kNewsChild | SS_LEFT, RECT{4, 6, 30, 14}),
        Item(IDC_FILTER, "IDC_FILTER", "EDIT", "", kNewsEdit, RECT{32, 4, 160, 16}),
        Item(IDC_APPLY, "IDC_APPLY", "BUTTON", "Apply", kNewsTab | BS_PUSHBUTTON, RECT{164, 3, 200, 17}),
        Item(IDC_NF_INSTR_LABEL, "IDC_NF_INSTR_LABEL", "STATIC", "&Instr:", kNewsChild | SS_LEFT, RECT{208, 6, 232, 14}),
        Item(IDC_ISSUE, "IDC_ISSUE", "COMBOBOX", "", kNewsList, RECT{234, 4, 310, 120}),
        Item(IDC_NF_SOURCE_LABEL, "IDC_NF_SOURCE_LABEL", "STATIC", "Source:", kNewsChild | SS_LEFT,
             RECT{316, 6, 344, 14}),
        Item(IDC_SOURCE, "IDC_SOURCE", "COMBOBOX", "", kNewsList, RECT{346, 4, 410, 120}),
        Item(IDC_ALL, "IDC_ALL", "BUTTON", "&All", kNewsPushCheck, RECT{416, 3, 450, 17}),
    };
    return d;
}

// The events filter panel (5228): the time range and the field values on two lines above the event log.
DialogTemplate EventFilterTemplate()
{
    DialogTemplate d =
        Template(IDD_EVENT_FILTER, "IDD_EVENT_FILTER", QString(), kStripTemplateStyle, RECT{0, 0, 498, 34});
    // The group box without text spans the full height of 34 and frames In, Out and the two radio
    // buttons. Identical opens their radio group, Contain joins it, and the WS_GROUP on Apply
    // filter ends it. In Win32, ES_NUMBER on Severity stops other characters from being typed,
    // though they can still be pasted.
    d.items = {
        Item(IDC_EF_FROM_LABEL, "IDC_EF_FROM_LABEL", "STATIC", "From:", kNewsChild | SS_LEFT, RECT{4, 5, 24, 13}),
        Item(IDC_EF_TO_LABEL, "IDC_EF_TO_LABEL", "STATIC", "To:", kNewsChild | SS_LEFT, RECT{4, 21, 24, 29}),
        Item(IDC_EF_FIRM_LABEL, "IDC_EF_FIRM_LABEL", "STATIC", "Firm:", kNewsChild | SS_LEFT, RECT{128, 5, 146, 13}),
        Item(IDC_FIRM, "IDC_FIRM", "EDIT", "", kNewsEdit, RECT{148, 3, 196, 15}),
        Item(IDC_EF_WKS_LABEL, "IDC_EF_WKS_LABEL", "STATIC", "Wks:", kNewsChild | SS_LEFT, RECT{128, 21, 146, 29}),
        Item(IDC_WKS, "IDC_WKS", "EDIT", "", kNewsEdit, RECT{148, 19, 196, 31}),
        Item(IDC_EF_CAT_LABEL, "IDC_EF_CAT_LABEL", "STATIC", "Cat:", kNewsChild | SS_LEFT, RECT{202, 5, 234, 13}),
        Item(IDC_CATEGORY, "IDC_CATEGORY", "COMBOBOX", "", kNewsList, RECT{236, 3, 300, 150}),
        Item(IDC_EF_SEVERITY_LABEL, "IDC_EF_SEVERITY_LABEL", "STATIC", "Severity:", kNewsChild | SS_LEFT,
             RECT{202, 21, 234, 29}),
        Item(IDC_SEVERITY, "IDC_SEVERITY", "EDIT", "", kNewsEdit | ES_NUMBER, RECT{236, 19, 266, 31}),
        Item(IDC_EF_MSG_GROUP, "IDC_EF_MSG_GROUP", "BUTTON", "", kNewsChild | BS_GROUPBOX, RECT{304, 0, 440, 34}),
        Item(IDC_EF_IN_LABEL, "IDC_EF_IN_LABEL", "STATIC", "In:", kNewsChild | SS_LEFT, RECT{308, 8, 324, 16}),
        Item(IDC_IN, "IDC_IN", "EDIT", "", kNewsEdit, RECT{326, 6, 392, 18}),
        Item(IDC_EF_OUT_LABEL, "IDC_EF_OUT_LABEL", "STATIC", "Out:", kNewsChild | SS_LEFT, RECT{308, 22, 324, 30}),
        Item(IDC_OUT, "IDC_OUT", "EDIT", "", kNewsEdit, RECT{326, 20, 392, 32}),
        Item(IDC_IDENTICAL, "IDC_IDENTICAL", "BUTTON", "Identical", kNewsTab | WS_GROUP | BS_AUTORADIOBUTTON,
             RECT{396, 7, 438, 17}),
        Item(IDC_CONTAIN, "IDC_CONTAIN", "BUTTON", "Contain", kNewsTab | BS_AUTORADIOBUTTON, RECT{396, 21, 438, 31}),
        Item(IDC_APPLY, "IDC_APPLY", "BUTTON", "Apply filter", kNewsTab | WS_GROUP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
             RECT{444, 3, 494, 15}),
        Item(IDC_ALL, "IDC_ALL", "BUTTON", "Al&l", kNewsPushCheck, RECT{444, 19, 494, 31}),
    };
    return d;
}

}  // namespace

// The English texts of news, chat and charts, and IPO and market making,
// as the program shows them without a language file (trailing blanks and spellings as they are).
void RegisterNewsChartIpoResources()
{
    // The chat and chart functions return at once when called again; the additions written out
    // here run on each call.
    VANTOR_NEWS_CHART_IPO_SYMBOLS(VANTOR_ADD_SYMBOL)
    RegisterChatResources();
    RegisterChartResources();
    // The tab in 122 sets the shortcut text apart from the menu text. 273 and 274 scale by size:
    // under 273 a value of 2500 is multiplied by 0.001 and shown as 2.5M while 500 gives 500.0T,
    // so it takes values counted in thousands; under 274, 2500 gives 2.5T and 2500000 gives 2.5M.
    // The chat tests compare with the exact wording of 232, 235 and 236.
    AddStringTable({
        {122, u"Communications\tF11"},
        {125, u"Events"},  // IDS_MNUITEVENTS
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
        {271, u"Trade"},
        {272, u"Tick Chart"},
        {273, u"[>=1000][multiplier 0.001]0.0\\M;[>0]0.0\\T;#"},
        {274, u"[>=1000000][multiplier 0.000001]0.0\\M;[>=1000][multiplier 0.001]0.0\\T;#"},
        {275, u"Volume"},
        {282, u"Critical Message"},  // IDS_CRITICALMSG
        {283, u"Admin"},  // IDS_ADMIN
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
    Resources::AddDialog(NewsFilterTemplate());
    Resources::AddDialog(EventFilterTemplate());
}
