/*
 * Builds one page per visible tab, paints the tabs in page-specific colours and stacks the alert
 * box and the hot line under the pages. Create hands the offered names to BuildTabSet, which calls
 * back into CreatePage and AppendTab, while the name "Info" triggers CreateFooter. Captions and
 * colour folders are kept by tab index in InsertTab and read again in DrawItem, so the two tables
 * must follow the tab items. Pages use the strip's context and alert list, which is why the
 * destructor deletes the pages before those members go.
 */
#include "shell/panes/TabUpWnd.h"

#include "orders/SaveRestoreDlg.h"
#include "assets/AssetsHistoryDlg.h"
#include "quotes/AggContainer.h"
#include "quotes/QuoteContainer.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/colours/FontRegistry.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/TabNames.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>

namespace {

const QString kAlertsSection = QStringLiteral("Alerts");
const QString kShowAlertBox = QStringLiteral("ShowAlertBox");
const QString kNews = QStringLiteral("News");
const QString kReports = QStringLiteral("Reports");
const QString kQuoteRetrieval = QStringLiteral("Quote Retrieval");
const QString kAggregatedOrders = QStringLiteral("Aggregated Orders");

constexpr int kStripeColor = 3;
constexpr DWORD kHotLineStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kTextColor = 5;

// Every page of the upper strip takes the next child id of the process (the first 1001).
UINT NextPageId()
{
    // The counter lives for the whole process and is not reset, so a page deleted and made again
    // gets a new id.
    static UINT lastId = 1000;
    return ++lastId;
}

}  // namespace

CTabUpWnd::CTabUpWnd(StreamRegistry& registry)
    : CTabSetCtrl(QStringLiteral("TabUpWnd")), m_context{registry}, m_hotLine(registry), m_alertsList(registry)
{
    // Set in the body because m_alertsList is declared after m_context and does not exist yet when
    // the context is initialised.
    m_context.alerts = &m_alertsList.GetImpl();
    // Each row gets its command, even one whose page may not exist; selecting a name without a
    // page does nothing.
    for (const UpperPageRow& row : UpperPageRows())
        MapPageCommand(row.command, QString::fromUtf16(row.name));
    MapCommand(ID_SHOW_ALERTBOX, &CTabUpWnd::OnShowAlertBox);
    MapUpdateCommand(ID_SHOW_ALERTBOX, &CTabUpWnd::OnUpdateShowAlertBox);
    MapCommand(ID_ALERTS, [this] { m_alertsList.RunAlertManager(this); });
    for (UINT id : {UINT(IDC_SAVE_ORDERS), UINT(IDC_RESTORE_ORDERS)})
        MapCommand(id, [this, id] { OnSaveRestoreOrders(id); });
    MapCommand(IDC_HISTORY, [this] {
        CAssetsHistoryDlg history(this);
        history.DoModal();
    });
    MapMessage(WM_FE_SETTINGSCHANGED, &CTabUpWnd::OnSettingsChanged);
    // The same message number arrives at the strip and is passed on, but to the page's window, so
    // it does not come back here.
    MapMessage(WM_TAB_SHOWNEWS, [this](WPARAM w, LPARAM l) { return ShowPageAndPost(kNews, WM_TAB_SHOWNEWS, w, l); });
    MapMessage(WM_TAB_SHOWREPORT,
               [this](WPARAM w, LPARAM l) { return ShowPageAndPost(kReports, WM_TAB_SHOWREPORT, w, l); });
    MapMessage(WM_MAIN_FORWARD, &CTabUpWnd::OnMainForward);
}

CTabUpWnd::~CTabUpWnd()
{
    // The order matters. SaveVisibleTabs also deletes the pages, and they must go while the alert
    // list and the hot line still exist; left to the base destructor it would run after these
    // members are gone. The base's own call then does nothing.
    m_alertsList.GetImpl().SaveSettings();
    SaveVisibleTabs();
    m_captions.clear();
    // The global is cleared only when it names this strip's list, so that another strip's list
    // stays registered.
    if (g_pAlertsList == &m_alertsList)
        g_pAlertsList = nullptr;
    // The window goes while this object is still whole, so the child windows of the hot line and
    // the alert box end before their objects.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CTabUpWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                       Window* parent, UINT id)
{
    // The owner-draw style makes the control ask DrawItem to paint each tab.
    if (!CTabSetCtrl::Create(className, windowName, style | TCS_OWNERDRAWFIXED, rect, parent, id))
        return FALSE;
    // Must be stored before BuildTabSet, because CreateFooter, called from within it, takes its
    // sizes from this rectangle.
    m_createRect = rect;
    m_footerMade = false;
    std::vector<QString> offered;
    std::vector<QString> onRequest;
    for (const UpperPageRow& row : UpperPageRows()) {
        // A row with another offer value goes into neither list, so its name is not offered
        // although its command is mapped.
        if (row.offer == TabOffer::Shown)
            offered.push_back(QString::fromUtf16(row.name));
        else if (row.offer == TabOffer::OnRequest)
            onRequest.push_back(QString::fromUtf16(row.name));
    }
    BuildTabSet(offered, onRequest);
    // The hot line and the alert box were made at the strip's full size: everything takes its place now.
    const RECT client = GetClientRect();
    OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
    return TRUE;
}

QString CTabUpWnd::ReadVisibleTabs()
{
    // The replacement works on the raw text, before it is split into names: "News,Issues" becomes
    // "News,Instruments". The new name is what gets saved at the end.
    QString value = CTabSetCtrl::ReadVisibleTabs();
    // "Issues" is what the Instruments tab was once called.
    value.replace(QStringLiteral("Issues"), QStringLiteral("Instruments"));
    return value;
}

void CTabUpWnd::OnTabOffered(const QString& name)
{
    if (name == QStringLiteral("Info"))
        CreateFooter();
}

void CTabUpWnd::CreateFooter()
{
    if (m_footerMade)
        return;
    // Set before anything is made, so a failed creation is not tried again until the next Create.
    m_footerMade = true;
    if (m_hotLine.GetListWnd() && m_hotLine.Create(QString(), QString(), kHotLineStyle, m_createRect, this, CHotLine::kChildId))
        m_hotLine.SendMessage(WM_FE_SETHELPCONTEXT, CHotLine::kHelpContext);
    // A missing setting counts as shown. The box starts one row high, or one pixel high when the
    // setting is 0, so its window exists either way and can be toggled later.
    const int height = ReadUserProfileInt("Alerts", "ShowAlertBox", 1) != 0 ? GetAlertBox().GetRowHeight() : 1;
    if (m_alertsList.CreateBox(kAlertBoxId, this, RECT{0, 0, m_createRect.right - m_createRect.left, height}))
        g_pAlertsList = &m_alertsList;
    m_alertsList.GetImpl().Create();
}

// Gives back an entry in every case: an unknown name, or a page the factory cannot make, yields
// one with a null page but with its name and order, so the page list keeps its numbering.
TabPageEntry CTabUpWnd::CreatePage(const QString& name, int order)
{
    TabPageEntry entry;
    entry.name = name;
    entry.order = order;
    const UpperPageRow* row = FindUpperPageRow(name);
    if (!row)
        return entry;
    entry.colorFolder = row->colorFolder;
    entry.page = MakeUpperPage(*row, m_context, this, NextPageId());
    if (!entry.page)
        return entry;
    if (row->helpContext != kNoHelpContext)
        entry.page->SendMessage(WM_FE_SETHELPCONTEXT, static_cast<WPARAM>(row->helpContext));
    // Registered under the internal name, not the caption, which is also the name RemovePage is
    // given when it takes the entry out.
    if (row->fontRegistry)
        GetFontRegistryEntry(name) = entry.page->GetSafeHwnd();
    return entry;
}

void CTabUpWnd::AppendTab(const TabPageEntry& entry)
{
    InsertTab(GetTabDisplayName(entry.name), entry.page.get(), entry.colorFolder);
}

int CTabUpWnd::InsertTab(const QString& caption, Window* page, int colorFolder)
{
    // Position -1 appends. The returned index is the key for both tables, and a failure leaves
    // them untouched.
    const int index = InsertPage(-1, caption, page);
    if (index < 0)
        return index;
    m_captions[index] = caption;
    // The colour table has 65 slots, the captions have no limit: tab 65 would keep its caption and
    // be painted with folder 0.
    if (index < kMaxTabs)
        m_colorFolders[static_cast<std::size_t>(index)] = colorFolder;
    return index;
}

QString CTabUpWnd::GetTabCaption(int index) const
{
    const auto found = m_captions.find(index);
    return found == m_captions.end() ? QString() : found->second;
}

int CTabUpWnd::GetTabColorFolder(int index) const
{
    if (index < 0 || index >= kMaxTabs)
        return 0;
    return m_colorFolders[static_cast<std::size_t>(index)];
}

Window* CTabUpWnd::GetPageByName(const QString& name) const
{
    const int index = FindPageIndex(name);
    // Null has two causes: no entry of that name, or an entry whose page could not be made.
    return index < 0 ? nullptr : GetPageList()[static_cast<std::size_t>(index)].page.get();
}

bool CTabUpWnd::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC)
        return false;
    const int index = static_cast<int>(item->itemID);
    RECT rect = item->rcItem;
    // The fill leaves the control's border visible. For an item of (0, 0, 100, 20) a selected tab
    // is filled from (2, 2) to (96, 19), another one from (1, 2) to (98, 21).
    if (item->itemState & ODS_SELECTED) {
        rect.left += 2;
        rect.right -= 4;
        rect.top += 2;
        rect.bottom -= 1;
    } else {
        rect.left += 1;
        rect.right -= 2;
        rect.top += 2;
        rect.bottom += 1;
    }
    const int folder = GetTabColorFolder(index);
    Dc dc(item->hDC);
    dc.FillSolidRect(rect, GetAppColor(folder, kStripeColor));
    dc.SelectObject(m_font);
    dc.SetTextColor(GetAppColor(folder, kTextColor));
    // Transparent text keeps the stripe colour just filled behind the caption.
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(GetTabCaption(index), &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return true;
}

void CTabUpWnd::OnSize(UINT type, int cx, int cy)
{
    // A part without a window counts as height 0, because the strip can be sized before
    // CreateFooter has run.
    const int h = m_hotLine.GetSafeHwnd() ? m_hotLine.GetHeight() : 0;
    CAlertsListWnd& box = GetAlertBox();
    const int b = box.GetSafeHwnd() ? box.GetFullRowsHeight() : 0;
    CTabSetCtrl::OnSize(type, cx, std::max(cy - h - b, 0));
    if (m_hotLine.GetSafeHwnd()) {
        RECT display{0, 0, cx, cy};
        AdjustRect(FALSE, &display);
        m_hotLine.MoveWindow(display.left, display.bottom - h, display.right - display.left, h);
        m_hotLine.Invalidate();
    }
    if (box.GetSafeHwnd()) {
        RECT display{0, 0, cx, cy};
        AdjustRect(FALSE, &display);
        // The hot line keeps the bottom edge, so the box is placed above it.
        if (m_hotLine.GetSafeHwnd())
            display.bottom -= h;
        box.MoveWindow(display.left, display.bottom - b, display.right - display.left, b);
        box.Invalidate();
    }
}

SIZE CTabUpWnd::CalcMinSize()
{
    SIZE size{0, 0};
    for (const TabPageEntry& entry : GetPageList()) {
        const SIZE page = PageMinSize(entry.page.get());
        // Width and height are maximised separately and may come from different pages: 300 x 200
        // and 250 x 260 give 300 x 260.
        size.cx = std::max(size.cx, page.cx);
        size.cy = std::max(size.cy, page.cy);
    }
    size.cy += m_hotLine.GetHeight();
    CAlertsListWnd& box = GetAlertBox();
    size.cy += box.GetSafeHwnd() ? box.GetFullRowsHeight() : box.GetRowHeight();
    return size;
}

void CTabUpWnd::ReapplyGridLayouts()
{
    auto* quotes = dynamic_cast<CQuoteContainer*>(GetPageByName(kQuoteRetrieval));
    auto* aggs = dynamic_cast<CAggContainer*>(GetPageByName(kAggregatedOrders));
    // A Tabs order change may have replaced the pages, and new ones do not know the link yet.
    if (m_gridPagesLinked)
        LinkGridPages();
    if (quotes && quotes->GetSafeHwnd())
        quotes->ApplyGrid();
    // Passing the present counts back lays the grid out again without changing its shape.
    if (aggs && aggs->GetSafeHwnd())
        aggs->SetGrid(aggs->Columns(), aggs->Rows());
}

void CTabUpWnd::LinkGridPages()
{
    // Remembered even when neither page exists, so ReapplyGridLayouts can link pages made later.
    m_gridPagesLinked = true;
    if (auto* quotes = dynamic_cast<CQuoteContainer*>(GetPageByName(kQuoteRetrieval)))
        quotes->SetLinkedWindow(true);
    if (auto* aggs = dynamic_cast<CAggContainer*>(GetPageByName(kAggregatedOrders)))
        aggs->SetLinkedWindow(true);
}

int CTabUpWnd::ShowNewsRecord(CTabUpWnd* strip, int kind, CDataDriver* records)
{
    if (!strip || !strip->GetSafeHwnd() || kind != 6)
        return 0;
    // The page is brought forward before it gets the records. The result is 1 for kind 6 even when
    // the strip has no News page.
    strip->SelectPage(kNews);
    if (Window* news = strip->GetPageByName(kNews))
        PageDataDropped(news, records);
    return 1;
}

LRESULT CTabUpWnd::ShowPageAndPost(const QString& name, UINT message, WPARAM wParam, LPARAM lParam)
{
    SelectPage(name);
    Window* page = GetPageByName(name);
    // Posted, not sent: the page handles it after this call has returned, so anything the
    // parameters point to must live until then.
    if (page && page->GetSafeHwnd())
        page->PostMessage(message, wParam, lParam);
    return 0;
}

LRESULT CTabUpWnd::OnSettingsChanged(WPARAM wParam, LPARAM)
{
    // DrawItem looks the colours up at each paint, so a repaint is enough to show the new table.
    if (wParam == kColorTableChanged)
        InvalidateRect(nullptr, FALSE);
    return 0;
}

LRESULT CTabUpWnd::OnMainForward(WPARAM wParam, LPARAM lParam)
{
    // The sender's string is read during the call and must exist until it returns; a null pointer
    // stands for an empty name.
    const auto* instrument = reinterpret_cast<const QString*>(wParam);
    m_alertsList.GetImpl().MarkMMRuleIssue(instrument ? *instrument : QString(), lParam != 0);
    return 0;
}

void CTabUpWnd::OnShowAlertBox()
{
    CAlertsListWnd& box = GetAlertBox();
    box.ToggleBox();
    // Measured after the toggle, so the new state is saved. Less than one full row counts as
    // hidden, the same test that sets the menu's check mark.
    const bool shown = box.GetFullRowsHeight() >= box.GetRowHeight();
    GetProfileWriter().WriteProfileString(kAlertsSection, kShowAlertBox, QString::number(shown ? 1 : 0));
}

void CTabUpWnd::OnUpdateShowAlertBox(CmdUI* ui)
{
    CAlertsListWnd& box = GetAlertBox();
    ui->SetCheck(box.GetSafeHwnd() && box.GetFullRowsHeight() >= box.GetRowHeight() ? 1 : 0);
}

// Over the main window; once the dialog ends the main window forgets it as its active toolkit window.
void CTabUpWnd::OnSaveRestoreOrders(UINT id)
{
    Window* main = AfxGetMainWnd();
    RunSaveRestoreDialog(id == IDC_RESTORE_ORDERS, main, m_context.registry);
    if (main && main->GetSafeHwnd())
        main->SendMessage(WM_FE_ACTIVEWINDOW, 0, 0);
}

UINT CTabUpWnd::GetNewWindowCommand()
{
    return IDC_SEPARATOR;
}
