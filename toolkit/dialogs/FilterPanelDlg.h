#pragma once
// A filter panel across the top of a page whose list it narrows, and the page side that both the
// firms page and the instruments page share.
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/lists/FilterKeys.h"

#include "platform/ui/post/PrivateMessages.h"

#include <QString>

#include <utility>

// The panel: the text typed into its filter edit goes to the parent page as WM_FE_CONTROLCMD (the
// panel's text code, the address of the text) once the typing pauses for 700 ms (timer 1). Each
// keystroke restarts the delay, so that typing does not re-filter the whole table per key; the text is
// read from the edit when the delay ends. Nothing goes out while the panel has no parent. The panel
// filters nothing itself.
class CFilterPanelDlg : public CFECurDlg {
public:
    static constexpr UINT_PTR kTypingTimer = 1;
    static constexpr UINT kTypingDelay = 700;

    // True while a typed change waits for timer 1.
    bool IsTypingTimerRunning() const { return m_nTimer != 0; }
    // The filter edit; null while the panel has no window.
    Window* GetFilterEdit() { return GetDlgItem(m_nFilterEditId); }

    QString m_strFilter;

protected:
    CFilterPanelDlg(UINT templateId, UINT filterEditId, WPARAM filterTextCode);

    void DoDataExchange(DataExchange* dx) override;
    void OnTimer(UINT_PTR id) override;

    // Sent to the parent page, only while the panel has one; 0 without.
    LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void OnFilterChange();

    const UINT m_nFilterEditId;
    const WPARAM m_nFilterTextCode;
    UINT_PTR m_nTimer = 0;
};

// The page side: a page of class Base (a CFECurWnd) with the panel P above its list composite C. Keys
// the list passes up (WM_FE_FILTERKEY) are typed into the filter edit, the focus goes to the edit with
// its text selected, and a new font gives the list its row height again. The page makes both windows
// itself and lays them out.
template <class Base, class P, class C>
class TFilterPanelPage : public Base {
public:
    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    LOGFONT* GetLogFont() override { return m_header.GetListFont(); }

    P& GetFilterPanel() { return m_filterDlg; }
    C& GetListComposite() { return m_header; }

protected:
    template <class... ListArgs>
    TFilterPanelPage(int flags, ListArgs&&... listArgs)
        : Base(flags), m_header(std::forward<ListArgs>(listArgs)...)
    {
        this->MapMessage(WM_FE_FILTERKEY, &TFilterPanelPage::OnFilterKey);
        this->MapMessage(WM_SETFONT, &TFilterPanelPage::OnSetFontHere);
    }

    void OnSetFocus(Window* oldWindow) override
    {
        Base::OnSetFocus(oldWindow);
        if (Window* edit = m_filterDlg.GetFilterEdit())
            FocusFilterText(m_filterDlg, *edit);
    }

    P m_filterDlg;
    C m_header;

private:
    LRESULT OnFilterKey(WPARAM key, LPARAM flags)
    {
        Window* edit = m_filterDlg.GetFilterEdit();
        return edit ? ForwardFilterKey(*edit, key, flags) : 0;
    }
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam)
    {
        const LRESULT result = this->OnSetFont(wParam, lParam);
        m_header.GetListWindow().UpdateRowHeight();
        return result;
    }
};
