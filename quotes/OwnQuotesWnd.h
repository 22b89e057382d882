#pragma once

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "platform/ui/post/Hwnd.h"
#include "tables/OwnQuoteDataObject.h"

#include <atomic>

class CIssuesWideDataObject;
class StreamRegistry;

// The firm a dropped record set names: "init_repowndata_name" of a "Trade" record, else "firm_name";
// empty when the record set has no row or no such value.
QString FirmOfDroppedRecords(const CDataDriver& records);

// The Firm Minder's list. A drop or a paste on it is a drop on the Firm Minder window (the firm of the
// records is shown). It follows the instruments table: any change repaints it in its view currency,
// and a reload tells the tab control (WM_FE_CONTENTCHANGED) so that the caption and settings follow.
class COwnQuotesListWnd : public CFEListWnd {
public:
    explicit COwnQuotesListWnd(int flags);
    ~COwnQuotesListWnd() override;

    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    void PasteAt(int row) override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;

private:
    LRESULT OnRepaintRates(WPARAM wParam, LPARAM lParam);

    // The listeners on the instruments table, from creation to destruction of the window.
    void Listen();
    void StopListening();

    CIssuesWideDataObject* m_pInstruments = nullptr;
    // Set before the listeners are attached (under the table lock), read by them under it.
    Hwnd m_hList;
    Hwnd m_hTabs;
    std::atomic<bool> m_bRepaintPending{false};
    // The second listener's context (a listener is removed by its context).
    struct ResetContext {
        COwnQuotesListWnd* list;
    } m_resetContext{this};
};

// The header over the Firm Minder's list: "View Stop Orders" goes on to the Firm Minder window; a
// broadcast view currency is not taken here.
class COwnQuotesHeader
    : public THeaderWnd<COwnQuotesListWnd, COwnQuoteDataObject, COwnQuotesSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 169;
    explicit COwnQuotesHeader(StreamRegistry& registry);
};

// The Firm Minder window: the quotes of one firm, one row per instrument and settlement pair with the
// firm's bid and ask, shared by every tab of the Firm Minder, which tells it the firm to show. Records
// dropped on it name the firm to show (an empty firm refuses the drop); the tab control is told.
class COwnQuotesWnd : public CFECurWnd {
public:
    static constexpr UINT kHeaderId = 1000;
    static constexpr int kHelpContext = 26;

    explicit COwnQuotesWnd(StreamRegistry& registry);
    ~COwnQuotesWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    QString QuerySettingsKey() override { return QStringLiteral("COwnQuotesWnd"); }
    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;

    // The firm shown: the table object reopened on it, the list at its first row.
    void ShowFirm(const QString& firm);
    // [OwnQuotes] ColorTime and ShowContraQuoteOutbounds, [COwnQuotesWnd] fViewStop (default 1).
    void LoadSettings();
    void SaveSettings();

    COwnQuotesHeader& GetHeader() { return m_header; }
    COwnQuotesListWnd& GetList() { return m_header.GetListWindow(); }
    COwnQuoteDataObject& GetDataObject() { return *m_header.GetDataObject(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;

private:
    LRESULT OnSetViewStopHere(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetViewRateIfSetHere(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);

    COwnQuotesHeader m_header;
};
