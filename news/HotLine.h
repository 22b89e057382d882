#pragma once

#include "toolkit/FECurWnd.h"

#include "link/Moment.h"
#include "platform/ui/Button.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Static.h"
#include "tables/NewsDataObject.h"
#include "tables/WholeTable.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

class StreamRegistry;

// The line's own wake-up: its table object changed (wParam 0, lParam 0).
inline constexpr UINT WM_HOTLINE_UPDATE = 1424;

// The hot news line at the foot of the upper tab strip: one row that shows the newest message of the
// exchange's commanders or, when none waits, the newest news that arrived since the line was made, with
// its time, the number of waiting items, a button that opens it and "X" that dismisses it. A news that
// carries the administrators' marker is not kept on the line: it pops up at once as "Critical Message".
// Nothing expires by time; an item stays until it is opened or dismissed, or (with [HotLine] StackNews
// 1) until a newer news replaces it.
//
// The table object tells the line of its changes from the messaging library's threads; the line then
// has one WM_HOTLINE_UPDATE on its way at a time, so a burst of news costs one update, not one per row.
// The line draws nothing itself: its paint fills its buttons and labels. StackAdmin is kept in the
// settings but limits nothing: commanders' messages stay until they are taken one by one.
class CHotLine : public CFECurWnd {
public:
    static constexpr UINT kChildId = 1001;
    static constexpr int kHelpContext = 14;
    static constexpr UINT kOpenId = 1;
    static constexpr UINT kDismissId = 2;
    static constexpr UINT kTextId = 1000;
    static constexpr UINT kTimeId = 1001;
    static constexpr UINT kCountId = 1002;
    static constexpr int kColorFolder = '2';

    struct AdminMessage {
        Moment moment{};
        QString text;
    };

    explicit CHotLine(StreamRegistry& registry);
    ~CHotLine() override;

    // The window, its two buttons and three labels, the settings, the news stream and the link's
    // registrations; FALSE (and no window) when any of them cannot be made (also before the data
    // server's scheme is loaded).
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    // The line is its own list (the strip makes it only when it has one).
    Window* GetListWnd() override { return this; }
    // The height the line keeps for the strip's layout: the row unit.
    int GetHeight() const { return m_nRowUnit; }

    // 1 while a commanders' message waits, else 2 while a news waits, else 0.
    int GetMode() const;
    // Waiting news and commanders' messages.
    int GetItemCount() const;

    // Opens (open) or dismisses what the line shows: a commanders' message is only taken off; a news is
    // taken off and, when opened, shown on the News page (WM_TAB_SHOWNEWS to the parent).
    void TakeCurrent(bool open);

    const std::deque<AdminMessage>& GetAdminStack() const { return m_admin; }
    int GetStackAdmin() const { return m_nStackAdmin; }
    // The news table object; made by Create.
    THotNewsDataObject<CNewsItem>& GetNews() { return *m_pNews; }
    Button& GetOpenButton() { return m_open; }
    Button& GetDismissButton() { return m_dismiss; }
    Static& GetTextLabel() { return m_text; }
    Static& GetTimeLabel() { return m_time; }
    Static& GetCountLabel() { return m_count; }
    bool IsEmphasized() const { return m_bEmphasis; }
    // Updates handled and fills of the children since creation (measurements).
    std::uint64_t GetUpdatesHandled() const { return m_nUpdates; }
    std::uint64_t GetFills() const { return m_nFills; }

protected:
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;

private:
    static void OnTableReset(void* line);
    static void OnTableRowsMoved(void* line, int, int);
    static void OnTableRow(void* line, int);
    // Posts WM_HOTLINE_UPDATE unless one is on its way; any thread.
    void RequestUpdate();

    LRESULT OnUpdate(WPARAM, LPARAM);
    LRESULT OnCommandersNotice(WPARAM, LPARAM lParam);
    LRESULT OnSettingsChanged(WPARAM wParam, LPARAM);
    // Fills the buttons and labels from what waits, and shows them only when something does.
    void FillChildren();
    void MarkForRepaint();
    bool CreateChildren();
    void ReadSettings(const Moment& since);

    StreamRegistry& m_registry;
    // Made with the window: its records need the data server's scheme.
    std::unique_ptr<WholeTable<THotNewsDataObject<CNewsItem>>> m_pNews;
    std::deque<AdminMessage> m_admin;  // newest first
    std::int32_t m_nStackAdmin = 1;
    Button m_open;
    Button m_dismiss;
    Static m_text;
    Static m_time;
    Static m_count;
    bool m_bRepaint = false;
    bool m_bEmphasis = false;
    int m_nRowUnit = 0;
    Brush m_labelBrush;
    std::atomic<Hwnd> m_target{};
    std::atomic<bool> m_bUpdatePending{false};
    std::uint64_t m_nUpdates = 0;
    std::uint64_t m_nFills = 0;
};
