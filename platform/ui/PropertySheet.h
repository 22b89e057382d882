#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/TabCtrl.h"

#include <vector>

class PropertyPage;

inline constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
inline constexpr UINT ID_APPLY_NOW = 0x3021;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;

// A property sheet: a tab per page above OK, Cancel and Apply. Pages are created when first shown.
// Apply validates the current page, then applies every page that was created, and disables Apply
// until a page is modified again; OK applies and closes; Cancel resets the created pages and closes.
// Ctrl+Tab and Ctrl+Page Down turn to the next page, Ctrl+Shift+Tab and Ctrl+Page Up to the one
// before, round the ends, as a click on its tab does.
class PropertySheet : public Dialog {
public:
    explicit PropertySheet(const QString& caption = {}, Window* parent = nullptr, UINT selectPage = 0);
    ~PropertySheet() override;

    void AddPage(PropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;
    PropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    BOOL SetActivePage(int index);
    BOOL SetActivePage(PropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    TabCtrl* GetTabControl() { return &m_tab; }
    void SetTitle(const QString& title);
    BOOL PressButton(int button);
    // Applies as the Apply button does; FALSE when a page refused (it is then the current page).
    BOOL Apply();

    intptr_t DoModal() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Modeless.
    BOOL Create(Window* parent = nullptr, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);

    DWORD m_dwFlags = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    friend class PropertyPage;
    DialogTemplate BuildTemplate(DWORD style) const;
    void PageModified();
    bool ShowPage(int index);
    // The page step pages on from the current one, when the current one lets go.
    void TurnPage(int step);

    std::vector<PropertyPage*> m_pages;
    TabCtrl m_tab;
    QString m_caption;
    int m_active = -1;
    UINT m_startPage;
};
