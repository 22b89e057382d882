#pragma once

#include "news/NewsEdit.h"
#include "news/NewsFilterDlg.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FESplitter.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListRAWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "link/DSDataSource.h"
#include "tables/NewsDataObject.h"

#include <QString>

#include <chrono>
#include <memory>

class StreamRegistry;

// A body that draws tables with lines of dashes or equals signs: shown with its lines unwrapped.
bool NewsBodyHasTable(const QString& body);

// The news list tells its window which news has the focus (wParam: the news id).
inline constexpr UINT WM_NEWS_SELECTED = 1231;

// The news list: moment, source and subject, newest first; the focus stays on its news while rows come
// and go. The focused news goes to the receiver as WM_NEWS_SELECTED.
class CNewsHeader : public THeaderWnd<CFEListRAWnd, CNewsDataObject, CNewsSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 36;

    explicit CNewsHeader(StreamRegistry& registry);
    void SetReceiver(Window* receiver) { m_pReceiver = receiver; }

private:
    Window* m_pReceiver = nullptr;
};

// What a record set dropped or pasted on the News window asks for: a news alert opens its news (showId, -1
// when it names none), any other set filters the list by its instrument.
struct NewsWindowDrop {
    bool isAlert = false;
    int showId = -1;
    NewsFilterValues filter;
};
NewsWindowDrop ReadNewsWindowDrop(CDataDriver& records);

// The News page of the upper strip: the filter panel above a list of the news and, under a splitter,
// the text of the focused news. The text is asked of the data server for the focused news only, on the
// second idle pass after the focus moved (moving quickly through the list asks for nothing). A body
// that draws tables ("---" or "===") shows unwrapped with a horizontal bar. The window opens a given
// news on request of the hot line or of a dropped news alert, without ever blocking: it waits for the
// list to be whole and then focuses that news, or row 0 after 10 s.
class CNewsWnd : public CFECurWnd {
public:
    using ShowClock = std::chrono::steady_clock::time_point (*)();
    static constexpr UINT_PTR kShowTimer = 1;
    static constexpr UINT kShowPoll = 100;
    static constexpr std::chrono::seconds kShowLimit{10};

    // The detail request: the body and keywords of one news, as a snapshot.
    class CDetailRecordset : public DSDataSource {
    public:
        CDetailRecordset(CNewsWnd& owner, StreamRegistry& registry);
        ~CDetailRecordset() override;

        void OnError(const char* text) override;
        void ClearRows() override;
        void OnBegin(std::uint32_t value, const char* text) override;
        void OnInsertRow(RowCursor& row) override;
        void OnUpdateRow(RowCursor&) override {}
        void OnDeleteRow(RowCursor&) override {}
        void OnSynchronized() override;

        void SetOwner(Hwnd owner);
        void Request(int id);
        // Body and keywords, copied under the registry lock; both emptied.
        void Take(QString& body, QString& keywords);

    private:
        Hwnd m_owner;
        QString m_strBody;
        QString m_strKeywords;
        bool m_bWideBody = false;
    };

    explicit CNewsWnd(StreamRegistry& registry);
    ~CNewsWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CNewsWnd"); }
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    Window* GetListWnd() override;
    LOGFONT* GetLogFont() override;

    // Sends the detail request when the focus moved two idle passes ago.
    void RequestDetail();
    // Shows the detail that arrived in the text view.
    void OnDetailArrived();
    // Empties the filter when one is set and focuses the news once the list is whole.
    void OnShowNews(int id);

    CNewsHeader& GetHeader() { return m_header; }
    CNewsFilterDlg& GetFilterPanel() { return m_filterDlg; }
    CNewsEdit* GetTextView() { return m_pEdit.get(); }
    CFESplitter& GetSplitter() { return m_splitter; }
    int GetOpenedId() const { return m_nOpenedId; }
    int GetWantedId() const { return m_nWantedId; }
    // The news OnShowNews waits to focus; -1 when none.
    int GetPendingShowId() const { return m_nShowId; }

    // The clock of the 10 s limit (tests set their own; null restores the steady clock).
    static void SetShowClock(ShowClock clock);

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    // A text view of the style (with or without the horizontal bar) in the splitter's lower pane.
    bool CreateTextView(bool horizontal);
    // Focuses the waited-for news when the list is whole, or row 0 once the limit passed; true when done.
    bool TryShowNews(bool limitPassed);
    void FocusListRow(int row);

    int m_nPanelHeight = 0;
    int m_nOpenedId = -1;
    int m_nWantedId = -1;
    int m_nIdleCount = 0;
    bool m_bFirstFocus = true;
    CFESplitter m_splitter;
    CNewsHeader m_header;
    std::unique_ptr<CNewsEdit> m_pEdit;
    CNewsFilterDlg m_filterDlg;
    CDetailRecordset m_detail;
    int m_nShowId = -1;
    std::chrono::steady_clock::time_point m_showDeadline{};
};
