#pragma once

#include "toolkit/lists/EasyDragHeaderWnd.h"
#include "toolkit/lists/FEHeaderBaseWnd.h"
#include "toolkit/lists/FEListWnd.h"

#include <type_traits>

namespace header_detail {

// Gives a header base its embedded list through the operation that base asks for: GetListWnd for the
// drag headers, GetList for the plain band.
template <class H, bool Drag = std::is_base_of_v<CEasyDragHeaderWnd, H>>
class ListAccess;

template <class H>
class ListAccess<H, true> : public H {
public:
    using H::H;
    CFEListWnd* GetListWnd() override { return EmbeddedList(); }
    // The list's own key, else the key walk up the parents.
    QString GetSettingsKey() override
    {
        const QString key = EmbeddedList()->QuerySettingsKey();
        return key.isEmpty() ? H::GetSettingsKey() : key;
    }

protected:
    virtual CFEListWnd* EmbeddedList() = 0;
};

template <class H>
class ListAccess<H, false> : public H {
public:
    using H::H;
    CFEListWnd* GetList() override { return EmbeddedList(); }

protected:
    virtual CFEListWnd* EmbeddedList() = 0;
};

}  // namespace header_detail

// A header base (a drag header or the plain band) with its list window embedded, built with the
// same flags and bound to the header's layout. The font, the menu flags and the view-currency items
// are the list's. Destroy the window before the object goes; the destructor does it otherwise.
template <class L, class H>
class TFEHeaderWnd : public header_detail::ListAccess<H> {
public:
    template <class Layout>
    TFEHeaderWnd(int flags, Layout* layout) : header_detail::ListAccess<H>(flags, layout), m_list(flags)
    {
        m_list.AttachSizeInfo(layout);
    }
    ~TFEHeaderWnd() override
    {
        // The band saves its layout while the list and this object still answer.
        if (this->GetSafeHwnd())
            this->DestroyWindow();
    }

    L& GetListWindow() { return m_list; }
    LOGFONT* GetListFont() { return m_list.GetLogFont(); }
    int GetListMenuFlags() { return m_list.GetMenuFlags(); }
    void SetListMenuFlags(int flags) { m_list.SetMenuFlags(flags); }
    ViewRateItems& GetListViewRateItems() { return m_list.GetViewRateItems(); }

protected:
    CFEListWnd* EmbeddedList() override { return &m_list; }

    L m_list;
};
