#pragma once
// What the Trades and Reports pages share: a filter panel over a header window with its list and table
// object, the page's filter linked into the table object, the price display that follows a filter on a
// percent-priced instrument, the voice notice of new rows, and the settings the page keeps.
#include "toolkit/FECurWnd.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FilterSymbols.h"

#include "link/Link.h"
#include "link/VoiceNotice.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/NotifyDataSource.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

class StreamRegistry;

// What tells the two pages apart.
struct TradeListPageKind {
    UINT newWindowCommand;
    UINT newWindowText;           // string id
    const char* settingsKey;      // fonts and the header's layout and sort arrow
    const char* viewRateSection;  // the view currency, "USD" when none is kept
    const char* viewRateKey;
    const char* beepSection;      // "BeepOnNew": exactly "ON" signals new rows
    const char* filterSection;
    std::uint8_t voiceState;      // the call state of the new-row notice
    bool listFirst;               // the header window is made before the panel
    bool viewRateAtCreation;      // the view currency is read when the window is made, not the object
};

// A window's menu flags with the price-display flag (0 or kViewRateNoCurrencies) put in place of its own.
inline constexpr int WithPriceDisplayFlag(int flags, int priceFlag)
{
    return (flags & ~kViewRateNoCurrencies) | priceFlag;
}

// The list of a trades or reports page: a failure while painting leaves the rows unpainted rather than
// ending the program.
class CTradePageListWnd : public CFEListWnd {
public:
    using CFEListWnd::CFEListWnd;

    BOOL PaintWindow() override;

protected:
    // The row the list's commands act on: the focus row, or the first selected one when several are
    // selected (it becomes the focus row); -1 without rows.
    int CommandRow();
};

// The instrument of a single-instrument filter in use, empty otherwise.
template <class Filter>
QString FilteredInstrument(const Filter& filter)
{
    if (!filter.m_nUseFilter || filter.m_instrument.m_nMode != 1)
        return {};
    return filter.m_instrument.m_strStr;
}

// The page over Filter (a trades or reports filter), Panel (its CFilterPanel) and Header (a THeaderWnd
// whose table object is also the filter's ItfFilteredDS). The table object's stream opens, with the
// filter in place, when the page is created, and reopens at every change of the filter.
//
// The new-row notice runs on the stream's thread under the registry lock: it reads the page's flag, the
// session's two flags and the table object's synchronized flag, posts to the voice service and touches
// no window. The page leaves its table object's listeners when its window is destroyed.
template <class Filter, class Panel, class Header>
class TTradeListPage : public CFECurWnd {
public:
    using DataObject = std::remove_pointer_t<decltype(std::declval<Header&>().GetDataObject())>;

    TTradeListPage(const TradeListPageKind& kind, StreamRegistry& registry)
        : CFECurWnd(FE_VIEWRATE | FE_DROPTARGET), m_kind(kind), m_registry(registry), m_header(registry)
    {
        if (!m_kind.viewRateAtCreation)
            SetViewRate(ReadViewRate());
        m_bBeepOnNew = ReadProfileString(QLatin1String(m_kind.beepSection), QStringLiteral("BeepOnNew")) ==
                       QLatin1String("ON");
        m_filter.LoadSettings(m_kind.filterSection);
        m_filter.m_pDialogParent = this;
        m_filter.m_pDialogRegistry = &registry;
        MapMessage(WM_FE_NOTIFY, [this](WPARAM, LPARAM) -> LRESULT {
            OnFilterNotify();
            return 0;
        });
        MapMessage(WM_SETFONT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            const LRESULT result = OnSetFont(wParam, lParam);
            m_header.GetListWindow().UpdateRowHeight();
            return result;
        });
    }
    ~TTradeListPage() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
        CProfileWriter& writer = GetProfileWriter();
        writer.WriteProfileString(QLatin1String(m_kind.viewRateSection), QLatin1String(m_kind.viewRateKey),
                                  GetViewRate().currency);
        writer.WriteProfileString(QLatin1String(m_kind.beepSection), QStringLiteral("BeepOnNew"),
                                  m_bBeepOnNew ? QStringLiteral("ON") : QStringLiteral("OFF"));
        m_filter.SaveSettings(m_kind.filterSection);
    }

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override
    {
        if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
            return FALSE;
        if (m_kind.viewRateAtCreation) {
            QString currency = ReadViewRate();
            SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&currency));
        }
        if (m_kind.listFirst ? !(CreateHeader() && CreatePanel()) : !(CreatePanel() && CreateHeader()))
            return FALSE;
        DataObject& data = GetDataObject();
        {
            TableLock lock(data.Lock());
            data.m_pFilter = &m_filter;
        }
        data.Refilter();
        m_panel.SetFiltered(&data, &m_filter);
        m_panel.SyncUseFilter();
        OnFilterNotify();
        RECT panel{};
        m_panel.GetWindowRect(&panel);
        m_nPanelHeight = panel.bottom - panel.top;
        m_panel.ShowWindow(SW_SHOW);
        data.AddListener(&kNewRowListener, this);
        RECT client{};
        GetClientRect(&client);
        OnSize(0, client.right, client.bottom);
        return TRUE;
    }
    using CFECurWnd::Create;

    UINT GetNewWindowCommand() override { return m_kind.newWindowCommand; }
    QString GetNewWindowText() override { return MakeLocalizedString(m_kind.newWindowText); }
    QString QuerySettingsKey() override { return QLatin1String(m_kind.settingsKey); }
    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    LOGFONT* GetLogFont() override { return m_header.GetListFont(); }

    // The price display follows the filter: without currencies (128) in the list and the panel while the
    // filter keeps one instrument priced in percent.
    void OnFilterNotify()
    {
        const QString instrument = FilteredInstrument(m_filter);
        const int flag = !instrument.isEmpty() && IsIssuePricedInPercent(instrument) == kViewRateNoCurrencies
                             ? kViewRateNoCurrencies
                             : 0;
        m_header.SetListMenuFlags(WithPriceDisplayFlag(m_header.GetListMenuFlags(), flag));
        m_panel.SetMenuFlags(WithPriceDisplayFlag(m_panel.GetMenuFlags(), flag));
    }

    Header& GetHeader() { return m_header; }
    Panel& GetFilterPanel() { return m_panel; }
    Filter& GetFilter() { return m_filter; }
    DataObject& GetDataObject() { return *m_header.GetDataObject(); }
    bool GetBeepOnNew() const { return m_bBeepOnNew; }
    void SetBeepOnNew(bool on) { m_bBeepOnNew = on; }
    int GetPanelHeight() const { return m_nPanelHeight; }

protected:
    void OnSize(UINT type, int cx, int cy) override
    {
        CFECurWnd::OnSize(type, cx, cy);
        if (m_panel.GetSafeHwnd())
            m_panel.MoveWindow(0, 0, cx, m_nPanelHeight);
        if (m_header.GetSafeHwnd())
            m_header.MoveWindow(0, m_nPanelHeight, cx, std::max(0, cy - m_nPanelHeight));
    }
    void OnSetFocus(Window* oldWindow) override
    {
        CFECurWnd::OnSetFocus(oldWindow);
        m_header.GetListWindow().SetFocus();
    }
    void OnDestroy() override
    {
        GetDataObject().RemoveListener(this);
        CFECurWnd::OnDestroy();
    }

    // Changes the filter as `change` says under the registry lock (the stream's thread reads it), switches
    // it on, shows it in the panel and reopens the list under it.
    template <class Change>
    void ApplyFilterChange(Change change)
    {
        {
            TableLock lock(GetDataObject().Lock());
            change(m_filter);
            m_filter.m_nUseFilter = 1;
        }
        m_panel.SyncUseFilter();
        GetDataObject().Refilter();
        OnFilterNotify();
    }

    const TradeListPageKind& m_kind;
    StreamRegistry& m_registry;

private:
    QString ReadViewRate() const
    {
        return ReadProfileString(QLatin1String(m_kind.viewRateSection), QLatin1String(m_kind.viewRateKey),
                                 QStringLiteral("USD"));
    }
    bool CreatePanel() { return m_panel.Create(IDD_FILTERPANEL, this) != FALSE; }
    bool CreateHeader()
    {
        constexpr UINT kHeaderId = 1000;
        return m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 200}, this,
                               kHeaderId) != FALSE;
    }

    // Stream thread, registry lock held.
    static void OnNewRow(void* context, int)
    {
        auto* page = static_cast<TTradeListPage*>(context);
        if (!page->m_bBeepOnNew.load() || !g_bLinkConnected.load() || !g_bLinkReplicated.load() ||
            !page->GetDataObject().IsSynchronized())
            return;
        PostVoiceCallState(VoiceCallId{0, 0}, page->m_kind.voiceState, 1);
    }
    static void Nothing(void*) {}
    static void NothingAt(void*, int) {}
    static void NothingBetween(void*, int, int) {}
    static constexpr ListenerRoutines kNewRowListener = {&Nothing, &NothingBetween, &OnNewRow, &NothingAt, &NothingAt};

    std::atomic<bool> m_bBeepOnNew{false};
    int m_nPanelHeight = 0;
    Filter m_filter;
    Panel m_panel;
    Header m_header;
};
