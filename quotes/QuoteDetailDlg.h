#pragma once
// The detail bar over an order book: the instrument selector, the view currency, and the instrument's
// last trade, previous close and day volume. It sets the view currency of the whole quote window.
// The values are filled while the bar paints, from the instruments table; the table's listener only
// marks what is stale, on the stream's thread.
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/controls/KeyCombo.h"

#include "tables/LockedValue.h"
#include "tables/DataDriver.h"
#include "tables/FEDataObject.h"

#include <QString>

#include <atomic>

class Menu;

// The selector's width: widened to the sample's width plus a vertical scroll bar when narrower than
// that, else brought to 72 pixels.
int DetailComboWidth(int current, int sample, int scrollBar);

// [section] key of the settings as a decimal integer, the default when absent or not a number.
int ReadQuotesProfileInt(const QString& section, const char* key, int defaultValue);

// "Price" and "Yield" after the Print item of a context menu, for an instrument that carries yields
// (issue_type 1 or 4).
void AddPriceYieldItems(Menu& menu, const QString& issueName);

// A record set of one instrument name ("issue_name"), as the detail bars copy and drag it.
CDataDriver IssueNameRecords(const QString& issue);

// What the bar asks of the window it sits in (the quote window).
class IQuoteDetailOwner {
public:
    virtual ~IQuoteDetailOwner() = default;
    // The bid side's yield display; its switch for both sides (commands 1266 and 1267).
    virtual bool ShowsYield() const = 0;
    virtual void SetShowYield(bool yield) = 0;
    virtual bool ShowsChart() const = 0;
    // The window's own items at the top of a context menu (the chart items).
    virtual void AddWindowMenuItems(Menu& menu) = 0;
};

class CQuoteDetailDlg : public CFECurDlg {
public:
    CQuoteDetailDlg();
    ~CQuoteDetailDlg() override;

    // The bar from template 5226 as a child of the quote window; made in the font given, when one is,
    // for a bar laid out in it at once (its controls are then not given a font again).
    BOOL Create(Window* parent, const LOGFONT* font = nullptr);

    void SetIssue(const QString& issue);
    QString GetIssue() const { return m_strIssue; }
    QString GetStoredCurrency() const { return m_strCurrency; }
    int GetPercentFlag() const { return m_nPercentFlag; }

    // Section "CQuotesWnd<n>": "Issue", "Currency", "ViewStop".
    void LoadSettings(int n);
    void SaveSettings(int n);
    // The names of the instruments outside auctions, the bar's instrument selected again.
    void FillIssueCombo();
    // The controls measured in the parent's font and placed in a row of labels and values.
    void LayoutControls();
    // What the paint does: the stale values, list and currency label filled again.
    void RefreshStale();

    COLORREF GetKeyColor(const QString& code) override;
    void RedrawDialog() override;
    BOOL PaintWindow() override;
    void PrepareContextMenu(Menu& menu) override;
    void GetMinSize(SIZE* size) override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;

    CKeyCombo& IssueCombo() { return m_issueCombo; }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    IQuoteDetailOwner* Owner() const;
    void OnIssueSelChange();
    void OnHiddenEditFocus();
    void OnEditCopy();
    void OnShowYield(bool yield);
    void FillValues();
    void AttachInstrumentList();
    void DetachInstrumentList();

    static void DetailReset(void* context);
    static void DetailRowsMoved(void* context, int lower, int higher);
    static void DetailRowInsertedOrDeleted(void* context, int index);
    static void DetailRowChanged(void* context, int index);
    static const ListenerRoutines kDetailListener;
    // The stream's thread: whether the row is the bar's instrument.
    bool IsWatchedRow(int index) const;
    void InvalidateFromStream();

    CKeyCombo m_issueCombo;
    QString m_strIssue;
    QString m_strCurrency;
    QString m_strSelected;  // the combo's text as last chosen
    int m_nPercentFlag = 128;
    Font m_barFont;
    // The controls show m_barFont: the bar was made in it or they were given it.
    bool m_bControlsInBarFont = false;
    // Read on the stream's thread by the listener.
    LockedValue<QString> m_watchedIssue;
    Hwnd m_hBar;
    CFEDataObject* m_pListened = nullptr;
    std::atomic<bool> m_bValuesStale{true};
    std::atomic<bool> m_bListStale{true};
    std::atomic<bool> m_bCurrencyStale{true};
};
