// The user's settings file is the user's to edit, and scheme files come from anywhere: apply any bytes as
// USER.ini to every reader of its values that the toolkit has, and check what each reader promises.
// A reader is one function of the table below; a new parser of settings values adds one line there.
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/colours/DefaultColorFolders.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEHeaderWnd.h"
#include "toolkit/lists/FilterSection.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/lists/ListColumnSets.h"
#include "toolkit/output/PrintFontSettings.h"
#include "toolkit/output/PrintSettings.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/TabNames.h"
#include "toolkit/ToolkitTableServices.h"
#include "trades/ReportsFilter.h"
#include "trades/AllQuotesWnd.h"
#include "trades/BQWnd.h"
#include "trades/TradeReportModel.h"
#include "trades/TradeRptPg.h"
#include "trades/TradesFilter.h"
#include "assets/AssetViewWnd.h"
#include "assets/SAFilterPanel.h"

#include "fuzz/FuzzApplication.h"
#include "news/ChatDlg.h"
#include "news/NewsEdit.h"
#include "news/resources/ChatSymbols.h"
#include "news/charts/ChartWindow.h"
#include "orders/RepoOrderFilter.h"
#include "orders/RepoOrderItem.h"
#include "orders/RepoOrderPage.h"
#include "quotes/AggContainer.h"
#include "quotes/MarketMinder.h"
#include "quotes/OwnQuotes.h"
#include "quotes/QuoteContainer.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "shell/options/Favorites.h"
#include "shell/frame/FramePlacement.h"
#include "toolkit/MMHiddenIssues.h"
#include "shell/frame/Status.h"
#include "platform/os/Profile.h"
#include "link/Link.h"
#include "tables/CurRate.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/DataFilter.h"
#include "tables/MarketMinder.h"
#include "tables/MarketView.h"
#include "tables/ProfileSectionMap.h"
#include "tables/TableServices.h"
#include "tables/ReportItem.h"
#include "tables/TradeItem.h"
#include "tables/ValueText.h"
#include "tables/WholeTable.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The colour values: every fixed folder read from the file as a scheme file is.
void ReadColorValues(const QString& profile)
{
    CColorTable::FolderList folders;
    CreateFixedColorFolders(folders);
    for (std::size_t i = 0; i < folders.Size(); ++i)
        folders[i].Load(profile);
}

// "CurrencyList" and the currency colours it names, as the currency folder reads them from the profile.
void ReadCurrencyList(const QString&)
{
    CAppColorTable::CCurrencyColorsFolderSuper folder;
    Check(folder.m_Colors.Size() <= static_cast<std::size_t>(CAppColorTable::CCurrencyColorsFolderSuper::kMaxColors));
    QSet<QString> names;
    for (std::size_t i = 0; i < folder.m_Colors.Size(); ++i) {
        const CColorTable::CColor& colour = folder.m_Colors[i];
        Check(IsStorableColorName(colour.m_strName));
        Check(!names.contains(colour.m_strName));
        names.insert(colour.m_strName);
        Check(i == 0 || folder.m_Colors[i - 1].m_nId < colour.m_nId);
    }
}

// The windows' fonts: every value of [Font] read as a window reads its own; whatever was read is written
// as a whole font text that reads back to the same font.
void ReadFonts(const QString& profile)
{
    for (const std::string& line : GetPrivateProfileSectionLines("Font", profile.toStdString())) {
        LOGFONT lf;
        StringToFont(QString::fromStdString(line).section(QLatin1Char('='), 1), &lf);
        Check(lf.lfFaceName[LF_FACESIZE - 1] == 0);
        const QString written = FontToString(lf);
        LOGFONT back;
        Check(StringToFont(written, &back));
        Check(FontToString(back) == written);
    }
}

// [Print]: the printer font (its face, a size in tenths of a point that an int holds) made into a font
// as the printer's is, the separator and the print file's name.
void ReadPrintValues(const QString&)
{
    const PrintFontSettings font;
    Check(font.lfFaceName[LF_FACESIZE - 1] == 0);
    Check(FaceName(font).size() < LF_FACESIZE);
    Check(font.lfHeight % 10 == 0);
    Check(font.lfItalic <= 1);
    Font printerFont;
    printerFont.CreatePointFontIndirect(font);
    font.Save();
    (void)ReadPrintSeparator();
    (void)ReadPrintFileName();
    (void)IsPrintToFileSet();
    (void)IsPrintHardcopySet();
}

// [Font] NewsEdit as the news text view reads it: a face within its size, the four bytes it never takes
// cleared, and (what it writes when it goes) a text that reads back to the same font.
void ReadNewsEditFont(const QString&)
{
    LOGFONT lf{};
    {
        CNewsEdit view;
        lf = view.GetLogFont();
    }
    Check(lf.lfFaceName[LF_FACESIZE - 1] == 0);
    Check(lf.lfOutPrecision == 0 && lf.lfClipPrecision == 0 && lf.lfQuality == 0 && lf.lfPitchAndFamily == 0);
    LOGFONT back{};
    Check(StringToFont(FontToString(lf), &back));
    Check(FontToString(back) == FontToString(lf));
}

// The memo texts' input history ("MemoHystory"): a store read as the program reads it (here afresh for
// each file) holds at most its capacity of distinct, trimmed, non-blank texts, takes a typed one first
// and gives it up again; its save is skipped by the failed writer.
void ReadInputHistory(const QString&)
{
    CInputHistory history("MemoHystory");
    const int room = std::max(history.Capacity(), 0);
    const QStringList items = history.Items();
    Check(items.size() <= room);
    Check(QSet<QString>(items.begin(), items.end()).size() == items.size());
    for (const QString& item : items)
        Check(!item.isEmpty() && item == item.trimmed());
    const QString typed = QStringLiteral("typed \u00e9 memo");
    history.Add(typed);
    Check(history.Items().size() <= room);
    Check(room == 0 || history.Items().first() == typed);
    history.Remove(typed);
    Check(!history.Items().contains(typed));
    history.Save();
}

// "VisibleTabs" of both tab strips: every entry is a whole name, trimmed, without the separator, and no
// longer than an entry may be.
void ReadVisibleTabs(const QString&)
{
    for (const QString& section : {QStringLiteral("TabUpWnd"), QStringLiteral("TabLoWnd")}) {
        const QString value = ReadProfileString(section, QStringLiteral("VisibleTabs"));
        for (const QString& entry : SplitVisibleTabs(value)) {
            Check(!entry.isEmpty());
            Check(entry == entry.trimmed());
            Check(!entry.contains(QLatin1Char(',')));
            Check(entry.size() <= kMaxVisibleTabEntry);
        }
    }
}

// [UserDefCurr]: read as a new run reads it ("Date" in ISO 8601 or the locale's form, "Rate" as the rate
// lookup takes it); a date that was read is written and read back to the same moment.
void ReadUserCurrency(const QString&)
{
    ForgetUserCurrency();
    const UserCurrency kept = GetUserCurrency();
    Check(!IsReservedCurrencyCode(GetUserCurrencyCode()));
    Moment date{};
    Check(GetUserCurrencyDate(date) == kept.dateValid);
    if (kept.dateValid) {
        Moment back{};
        Check(ParseUserCurrencyDate(FormatUserCurrencyDate(date), QLocale(), back));
        Check(CompareMomentsToUnit(back, date, kMomentHundredths) == 0);
    }
    CurRate rate(GetUserCurrencyCode());
    rate.Lookup();
    (void)IsUserCurrencyReminderDue(Moment{2026, 2, 1, 0, 0, 0, 0});
}

// The filter sections' keys and "UseFilter" of a filter's section, read as a window loads its filter;
// a section reads back, after saving to a writer that works, exactly what it had read (the writer here
// has failed, so the save is skipped and must leave the values alone).
void ReadFilterSections(const QString&)
{
    const QString section = QStringLiteral("FuzzFilter");
    CInstrumentSection instr(QStringLiteral("Instr"));
    CCustomerSection cust(QStringLiteral("Cust"));
    CWksSection wks(QStringLiteral("Wks"));
    for (CFilterSection* s : std::initializer_list<CFilterSection*>{&instr, &cust, &wks}) {
        s->Load(section);
        const QString before = s->Describe();
        (void)s->DescribeWithLabel(QString());
        (void)s->Match(QStringLiteral("ALFA1"));
        s->Save(section);
        Check(s->Describe() == before);
    }
    Check(instr.m_strStr.size() <= 1023 && instr.m_strListingStr.size() <= 1023 && instr.m_strGroupStr.size() <= 1023);
    Check(cust.m_strStr.size() <= 1023 && cust.m_strGroupStr.size() <= 1023);
    Check(wks.m_nMode == 0 || wks.m_nMode == 1 || !wks.Match(wks.m_strStr));
    instr.ExpandGroup();
    cust.ExpandCustomerGroup();
    Check(instr.m_members.empty() && cust.m_members.empty());
    instr.Clear();
    Check(instr.Describe().isEmpty() && instr.Match(QStringLiteral("ANY")));
}

// The Trades page's filter ("TradesFilter"): any mode, dates and flags load, describe and judge a trade;
// loading the same section twice gives the same filter, and an interval's dates are real days.
// [TradeReport] as its options page and the report pages read it: texts within the profile's length,
// the two switches whatever number was stored, and the same values read a second time.
void ReadTradeReportValues(const QString&)
{
    const CTradeRptPg page;
    Check(page.m_strDefSttlCurCls.size() < 1024 && page.m_strReplaceSchemeWith.size() < 1024);
    const TradeReportLookups lookups;
    Check(lookups.ProfileString("TradeReport", "ReplaceSchemeWith", QStringLiteral("PVD")) == page.m_strReplaceSchemeWith);
    Check(lookups.ProfileString("TradeReport", "DefSttlCurCls", QStringLiteral("USD")) == page.m_strDefSttlCurCls);
    const CTradeRptPg again;
    Check(again.m_bSwitchCurr == page.m_bSwitchCurr && again.m_bConfDel == page.m_bConfDel);
    (void)lookups.ProfileInt("TradeReport", "ConfDel", 0);
    (void)lookups.ProfileInt("TradeReport", "SwitchCurr", 1);
}

// The repo order lists' filters ("Money Repo", "Securities Repo") and the "Repo" page's defaults: any
// mode and names load, describe and judge a repo order the same way twice; the defaults are texts within
// the profile's length.
void ReadRepoOrderSettings(const QString&)
{
    for (const char* section : {"Money Repo", "Securities Repo"}) {
        CRepoOrderFilter filter(kRepoMoneyKind);
        filter.LoadSettings(section);
        CRepoOrderFilter again(kRepoSecurKind);
        again.LoadSettings(section);
        Check(filter.GetDescription() == again.GetDescription());
        CRepoOrderItem row;
        row.issue_name = filter.m_instrument.m_strStr;
        row.list_issues = filter.m_instrument.m_strGroupStr;
        Check(filter.Accept(&row) == again.Accept(&row));
        Check(filter.m_instrument.m_nMode != 0 || filter.Accept(&row));
        filter.SaveSettings(section);
    }
    for (const QString& value : {GetDefClassicReg(), GetDefNonClassicReg(), GetDefReg4Grp(), GetDefSettlCurrGrp()})
        Check(value.size() < 1024);
}

void ReadTradesFilter(const QString&)
{
    CTradesFilter filter;
    filter.LoadSettings("TradesFilter");
    CTradesFilter again;
    again.LoadSettings("TradesFilter");
    Check(filter.m_nUseFilter == again.m_nUseFilter && filter.m_moment.m_nMode == again.m_moment.m_nMode);
    Check(filter.m_moment.m_from == again.m_moment.m_from && filter.m_moment.m_to == again.m_moment.m_to);
    Check(filter.m_type.m_nB == again.m_type.m_nB && filter.m_type.m_nR1 == again.m_type.m_nR1 &&
          filter.m_type.m_nR2 == again.m_type.m_nR2);
    Check(filter.m_moment.m_from.isValid() && filter.m_moment.m_to.isValid());
    (void)filter.GetDescription();
    CTradeItem trade;
    trade.issue_name = filter.m_instrument.m_strStr;
    trade.type = 'B';
    trade.trade_moment = Moment{2026, 12, 15, 10, 0, 0, 0};
    (void)filter.Accept(&trade);
    trade.type_ext = 'R';
    trade.repo_action = '3';
    Check(filter.Accept(&trade) == (filter.m_instrument.Match(trade.issue_name) &&
                                    filter.m_moment.MatchDate(QDate(2026, 12, 15)) && filter.m_type.m_nR2 == 1));
    filter.SaveSettings("TradesFilter");
}

// The Reports page's filter ("ReportsFilter"): any modes, dates, flags and names load, describe and judge a
// report; loading twice gives the same filter, and a repo report is judged by its leg alone.
void ReadReportsFilter(const QString&)
{
    CReportsFilter filter;
    filter.LoadSettings("ReportsFilter");
    CReportsFilter again;
    again.LoadSettings("ReportsFilter");
    Check(filter.GetDescription() == again.GetDescription() && filter.m_repo.m_nFlags == again.m_repo.m_nFlags);
    Check(filter.m_settle.m_from == again.m_settle.m_from && filter.m_settle.m_to == again.m_settle.m_to);
    Check(filter.m_settle.m_from.isValid() && filter.m_settle.m_to.isValid());
    CReportItem report;
    report.issue_name = filter.m_instrument.m_strStr;
    report.type = 'Q';
    report.repo_action = ' ';
    report.ownership = 1;
    report.init.name = filter.m_contra.m_strStr;
    report.init.action = 'S';
    report.conf.name = filter.m_wks.m_strStr;
    report.init.pair = filter.m_customer.m_strStr;
    report.trade_moment = Moment{2026, 12, 15, 10, 0, 0, 0};
    report.delivery_date = Moment{2026, 12, 17, 0, 0, 0, 0};
    (void)filter.Accept(&report);
    report.type_ext = 'R';
    report.repo_action = '9';
    Check(!filter.Accept(&report));
    filter.SaveSettings("ReportsFilter");
}

// The Assets page's filter ("CSAFilterPanel"): any modes and texts load, describe and admit a pair; the use
// flag is never read, loading twice gives the same filter, and the save (skipped by the failed writer)
// changes nothing.
void ReadAssetsFilter(const QString&)
{
    CIssueCustomerFilter filter;
    filter.LoadSettings("CSAFilterPanel");
    Check(filter.m_nUseFilter == 0);
    CIssueCustomerFilter again;
    again.LoadSettings("CSAFilterPanel");
    Check(filter.m_instrument.m_nMode == again.m_instrument.m_nMode && filter.m_customer.m_nMode == again.m_customer.m_nMode);
    Check(filter.m_strDepoAccount == again.m_strDepoAccount && filter.m_strBankAccount == again.m_strBankAccount);
    Check(filter.m_strDepoAccount.size() <= 1023 && filter.m_strBankAccount.size() <= 1023);
    const QString description = CSAFilterPanel::Describe(filter);
    Check(filter.m_customer.m_nMode == 0 || description.contains(QLatin1Char('=')));
    (void)filter.MatchCustomer(filter.m_customer.m_strStr);
    filter.SaveSettings("CSAFilterPanel");
    Check(CSAFilterPanel::Describe(filter) == description);
}

// The Assets page's pair pane width ("CCATreeViewWnd") and the pair list's stored layout: the width is
// never negative, and the layout, merged with the columns it lacks, shows each definition at most once.
void ReadAssetsPage(const QString&)
{
    Check(ReadPairPaneWidth() >= 0);
    auto* layout = new CSPSizeInfo();  // a layout ends with Release
    layout->LoadColumns(QStringLiteral("CSettlPairsViewWnd"));
    QSet<int> shown;
    for (const CSizeInfoEx::CColumn& column : layout->GetShownColumns()) {
        Check(column.id >= 0 && column.id < layout->GetDefinitionCount());
        Check(!shown.contains(column.id));
        shown.insert(column.id);
    }
    Check(layout->GetColumnCount() >= 1);
    layout->Release();
}

// A sorting header's section: its layout (loaded when the header is created) and "SortCol" and "SortDir"
// with it. The sort column is shown or none, the direction 0 or 1 for a shown column.
class FuzzHeader : public TFEHeaderWnd<CFEListWnd, CDragHeaderWnd> {
public:
    FuzzHeader() : TFEHeaderWnd(HDR_SORT, new CRegistrySizeInfo()) {}
    QString GetSettingsKey() override { return QStringLiteral("CRegistryWnd"); }
};

void ReadHeaderSorting(const QString&)
{
    FuzzHeader header;
    Check(header.Create(QString(), WS_POPUP, RECT{0, 0, 300, 200}, nullptr, 0));
    header.LoadSorting();
    const int column = header.GetSortColumn();
    const int direction = header.GetSortDirection();
    Check(column >= -1 && column < header.GetSizeInfo()->GetColumnCount());
    Check(direction >= -1 && direction <= 1);
    Check(column == -1 || direction != -1);
    header.SaveSorting();
    header.DestroyWindow();
}

// The customer filters' sections ("key=value;value;...;") and the default customers: every key read has a
// non-empty sorted list, and a default read is one of its key's customers.
void ReadCustomerFilters(const QString& profile)
{
    CCustomersFilter customers;
    CMarketMakingFilter marketMakers;
    marketMakers.Load();
    const auto keysOf = [&](const char* section) {
        QStringList keys;
        for (const std::string& line : GetPrivateProfileSectionLines(section, profile.toStdString()))
            keys << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).section(u'=', 0, 0).trimmed();
        return keys;
    };
    for (const char* section : {"CustomersFilter", "MarketMakingFilter", "DefaultCustomers"}) {
        for (const QString& key : keysOf(section)) {
            for (const CSettlePairFilter* filter : {static_cast<CSettlePairFilter*>(&customers),
                                                    static_cast<CSettlePairFilter*>(&marketMakers)}) {
                QStringList values;
                if (filter->GetValues(key, QString(), &values)) {
                    Check(!values.isEmpty());
                    Check(std::is_sorted(values.begin(), values.end()));
                }
            }
            const QString defaultCustomer = customers.GetDefaultCustomer(key, QString(), QString());
            if (!defaultCustomer.isEmpty())
                Check(customers.IsAllowed(key, QString(), defaultCustomer));
        }
    }
    customers.Save();
    marketMakers.Save();
}

// The favourites, read as the entry dialogs' keys read them.
void ReadFavourites(const QString&)
{
    for (int n = 0; n < 10; ++n) {
        GetFavouriteEntry(QStringLiteral("FavouriteCustomers"), n);
        GetFavouriteEntry(QStringLiteral("FavouriteInstruments"), n);
    }
}

// [Status]: the status line's items as the bar loads them: the fixed panes around at most ten user items,
// numbered from 1085, each a user item; every stored line read as a statistics value parses into an
// entry that is valid only with a change text.
void ReadStatusItems(const QString& profile)
{
    CStatus bar;
    (void)bar.LoadItems();
    const std::vector<StatusLineItem>& items = bar.Items();
    Check(items.size() >= 4);
    Check(items[0].paneId == 0 && items[1].paneId == 1082);
    Check(items[items.size() - 2].paneId == 1083 && items.back().paneId == 1084);
    const std::vector<StatusLineItem> user = bar.UserItems();
    Check(user.size() <= static_cast<std::size_t>(CStatus::kMaxUserItems) && user.size() == items.size() - 4);
    for (std::size_t i = 0; i < user.size(); ++i) {
        Check(user[i].paneId == 1085 + i && (user[i].flags & 1));
        Check(!user[i].hint.isEmpty() || user[i].name.isEmpty());
        (void)bar.GetItemText(user[i].paneId);
        (void)bar.ItemPieces(user[i]);
    }
    for (const std::string& line : GetPrivateProfileSectionLines("Status", profile.toStdString())) {
        const QString value = QString::fromStdString(line).section(QLatin1Char('='), 1);
        bar.UpdateStatEntry(QStringLiteral("fuzz"), value);
        const StatusStatEntry* entry = bar.FindStatEntry(QStringLiteral("fuzz"));
        Check(entry && (entry->valid == 0 || !entry->changeText.isEmpty()));
        Check(bar.Direction(*entry) >= -1 && bar.Direction(*entry) <= 1);
    }
    (void)bar.SaveItems();
}

// The profile-section maps: every key read is a trimmed, non-empty text that looks up its own value; the
// save at the end is skipped by the failed writer.
void ReadSectionMaps(const QString&)
{
    for (const QString& section : {QStringLiteral("DefaultCurrency"), QStringLiteral("DefaultRegDays")}) {
        CProfileSectionMap map(section);
        for (const auto& [key, value] : map.Values()) {
            Check(!key.isEmpty() && key == key.trimmed());
            Check(map.Lookup(key, QStringLiteral(" absent ")) == value);
        }
        map.SetValue(QStringLiteral("Common"), QString());
        Check(map.Lookup(QStringLiteral("Common"), QStringLiteral("None")) == QStringLiteral("None"));
    }
}

// "HiddenIssues": names without "," that the list writes back as it read them.
void ReadHiddenIssues(const QString&)
{
    LoadHiddenIssues();
    const QStringList names = g_pHiddenIssues->Names();
    for (const QString& name : names)
        Check(!name.contains(QLatin1Char(',')));
    Check(MMHiddenIssues::ParseText(g_pHiddenIssues->ToText()) == names);
}

// [Placement] "MainFrame": a placement that was read has a window of some size, and is written and read
// back to the same text.
void ReadMainFramePlacement(const QString&)
{
    FramePlacement placement;
    if (!ReadFramePlacement(&placement))
        return;
    Check(placement.normalPosition.Width() > 0 && placement.normalPosition.Height() > 0);
    const QString written = FormatFramePlacement(placement);
    FramePlacement back;
    Check(ParseFramePlacement(written, &back));
    Check(FormatFramePlacement(back) == written);
}

// [Res<width>-NEW]: the main window's pane widths, for a few screen widths and pane counts: one width per
// pane, never below the pane's minimum.
void ReadMainFramePaneWidths(const QString&)
{
    const std::vector<std::vector<int>> minimums = {{}, {150}, {150, 200, 100}};
    for (const int screen : {800, 1024, 1280, 1920, 0, -1})
        for (const std::vector<int>& panes : minimums) {
            const std::vector<int> widths = ReadPaneWidths(panes, screen);
            Check(widths.size() == panes.size());
            for (std::size_t i = 0; i < panes.size(); ++i)
                Check(widths[i] >= panes[i]);
        }
}

// [Aggs], [Quotes] and "Res<width>": the two grid pages lay out grids within their bounds from whatever
// was stored.
void ReadGridPages(const QString&)
{
    RegisterQuoteOrderResources();
    Window host;
    Check(host.Create(QStringLiteral("Pages"), QString(), WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 700}, nullptr));
    {
        CAggContainer aggs;
        Check(aggs.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 700}, &host, 1));
        aggs.SetGrid(aggs.Columns(), aggs.Rows());
        Check(aggs.Columns() >= 1 && aggs.Columns() <= 4 && aggs.Rows() >= 1 && aggs.Rows() <= 4);
        aggs.DestroyWindow();
    }
    {
        CQuoteContainer quotes;
        Check(quotes.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 700}, &host, 2));
        quotes.ApplyGrid();
        Check(quotes.Columns() >= 1 && quotes.Columns() <= 8 && quotes.Rows() >= 1 && quotes.Rows() <= 8);
        quotes.DestroyWindow();
    }
    host.DestroyWindow();
}

using SettingsReader = void (*)(const QString& profile);
// [Market View] "Item%d", "Color Time" and "MVISort", and the minder's "MM%d" lists: the shared sort
// stays in range and is written as it is read back.
void ReadMarketLists(const QString&)
{
    MarketSortState = {0, 1};
    WholeTable<CMVDataObject> view;
    view.LoadList();
    Check(MarketSortState.column >= 0 && MarketSortState.column < kMarketColumnCount);
    Check(MarketSortState.direction >= -1 && MarketSortState.direction <= 1);
    const MarketSort read = MarketSortState;
    ReadMarketSortText(MarketSortText());
    Check(MarketSortState.column == read.column && MarketSortState.direction == read.direction);
    for (int tab = 0; tab < 4; ++tab) {
        WholeTable<CMMDataObject> minder;
        minder.LoadList(tab);
        Check(minder.GetCount() == static_cast<int>(minder.ListedNames().size()));
    }
}

// The minders' tabs: [MMinder] and "MM%d" (with each tab's [ViewRate] and "CMarketMinderWnd%d" values),
// [OwnQuotes] and "Company%d": between one and the most tabs, every caption short enough to show.
void ReadMinderTabs(const QString&)
{
    const int count = CMarketMinder::ReadTabCount();
    Check(count >= 1 && count <= CMarketMinder::kMaxTabs);
    for (int i = 0; i < count; ++i) {
        const QString caption = CMarketMinder::ReadTabCaption(i);
        Check(!caption.isEmpty() && caption.size() < CMarketMinder::kMaxNameLength);
    }
    {
        CMarketMinder minder;
        Check(minder.GetTabCount() == count);
    }
    const std::vector<COwnQuotes::Tab> firms = COwnQuotes::ReadTabs();
    Check(!firms.empty() && firms.size() <= static_cast<std::size_t>(COwnQuotes::kMaxTabs));
}

// [AllQuotesFilter] "Issue" and "IsGroup", [OrdersWnd] "ViewRate", [CBQWnd] "ColorTime" and "RemoveTime":
// the Orders page and its panel take whatever is there, and any pair of times ages a trade row soundly.
void ReadOrdersAndConfirmedTimes(const QString&)
{
    {
        CAllQuotesFilterDlg panel;
        Check(panel.GetCurrentName() == ReadProfileString(QStringLiteral("AllQuotesFilter"), QStringLiteral("Issue")));
        StreamRegistry registry;
        CAllQuotesWnd page(registry);
        Check(page.GetDataObject().GetCount() == 0);
    }
    CBQWnd::ReadSettings();
    CBQItem row;
    row.type = 'Q';
    row.status = 2;
    row.init.name = QStringLiteral("ALFA");
    row.trade_moment = Moment{2026, 12, 14, 10, 0, 0, 0};
    g_strLoginName1.Set(QStringLiteral("ALFA"));
    for (const Moment& now : {Moment{2026, 12, 14, 10, 5, 0, 0}, Moment{}})
        (void)row.IsRecentCompleted(now);
    g_strLoginName1.Clear();
}

// [Chat] InterCntType, read as the communications page is made and applied as it opens: one ring-mode
// radio checked for modes 1 to 3, none for any other value; AutoAnsw is read at each incoming call.
void ReadChatValues(const QString&)
{
    RegisterChatResources();
    Window host;
    Check(host.Create(QStringLiteral("TestWindow"), QStringLiteral("fuzz"), WS_POPUP, RECT{0, 0, 600, 200}, nullptr));
    CChatDlg page(nullptr);
    Check(page.Create(&host));
    int checked = 0;
    for (const UINT radio : {IDC_CHAT_VOICE, IDC_CHAT_RINGER, IDC_CHAT_OFF})
        checked += page.IsDlgButtonChecked(static_cast<int>(radio)) == BST_CHECKED ? 1 : 0;
    Check(checked == (page.RingMode() >= 1 && page.RingMode() <= 3 ? 1 : 0));
    // A ring: taken into the calls, answered (if at all) only once the auto-answer's timer fires.
    LarnixMsg ring;
    ring.type = link_msg::ChatCall;
    Check(LarnixMsgCompose(&ring, "4c", std::uint32_t{7}, "BETA@trader2.GUI3") != 0);
    page.SendMessage(WM_LINK_CHATCALL, 0, reinterpret_cast<LPARAM>(&ring));
    Check(page.CallsTable().GetCount() == 1 && !page.Calls().HasCurrentCall());
    page.DestroyWindow();
    host.DestroyWindow();
}

// The charts' sections "CQuotesWnd%d" and "CQuotesWndDefault": any values load, and what is loaded lies
// in the ranges the chart indexes its tables by.
void ReadChartSettings(const QString&)
{
    StreamRegistry registry;
    for (const int n : {-1, 0, 1, 63}) {
        CChartWindow chart(nullptr, nullptr, registry);
        chart.LoadSettings(n);
        Check(chart.graphInterval >= 0 && chart.graphInterval <= 4);
        Check(chart.graphType >= 0 && chart.graphType <= 2);
        Check(chart.graphStyle >= 0 && chart.graphStyle <= 2);
        Check(chart.graphPeriod >= 0 && chart.graphPeriod <= 6);
        for (const std::uint8_t flag : {chart.graphShowVolume, chart.graphVolumeColor, chart.graphBollinger,
                                        chart.graphMA, chart.graphMACD, chart.graphRSI})
            Check(flag <= 1);
        for (int c = 0; c < kChartColorCount; ++c)
            Check(chart.GetColor(static_cast<ChartColor>(c)) <= 0xFFFFFF);
        chart.SaveSettings(n);
    }
}

const SettingsReader kReaders[] = {
    ReadColorValues,
    ReadCurrencyList,
    ReadFonts,
    ReadPrintValues,
    ReadNewsEditFont,
    ReadVisibleTabs,
    ReadUserCurrency,
    ReadInputHistory,
    ReadFilterSections,
    ReadTradesFilter,
    ReadRepoOrderSettings,
    ReadTradeReportValues,
    ReadReportsFilter,
    ReadAssetsFilter,
    ReadAssetsPage,
    ReadHeaderSorting,
    ReadCustomerFilters,
    ReadFavourites,
    ReadStatusItems,
    ReadSectionMaps,
    ReadHiddenIssues,
    ReadMainFramePlacement,
    ReadMainFramePaneWidths,
    ReadMarketLists,
    ReadGridPages,
    ReadMinderTabs,
    ReadOrdersAndConfirmedTimes,
    ReadChatValues,
    ReadChartSettings,
};

struct Environment : FuzzApplication {
    QString profile = Profile();
    // Keeps the currency folders' private list made once, for the life of the process (there is no
    // exchange to open it against, nor a messaging library to close it through at exit).
    CAppColorTable::CCurrencyColorsFolderSuper* keeper = nullptr;
    CToolkitTableServices services;

    Environment()
    {
        SetTableServices(&services);
        GetProfileWriter().Reset(profile);
        // A write that fails on the file (here a folder in its place) fails the writer: the readers'
        // writes are skipped from here on.
        QFile::remove(profile);
        Check(QDir().mkdir(profile));
        GetProfileWriter().WriteProfileString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("0"));
        Check(QDir().rmdir(profile));
        Check(GetProfileWriter().IsFailed());
        keeper = new CAppColorTable::CCurrencyColorsFolderSuper;
        SetTableServices(&services);
    }
};

Environment& Env()
{
    static Environment environment;
    return environment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    // A new file each run (a rename), so that no cached reading of the last one answers.
    const QString next = env.dir.filePath(QStringLiteral("next.ini"));
    {
        QFile file(next);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QFile::remove(env.profile);
    Check(QFile::rename(next, env.profile));
    for (const SettingsReader read : kReaders)
        read(env.profile);
    return 0;
}
