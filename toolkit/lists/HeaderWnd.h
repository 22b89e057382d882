#pragma once

#include "toolkit/lists/FEHeaderWnd.h"

#include "tables/WholeTable.h"

#include <memory>

// A header window that owns its layout (made here, of class S) and its table object (of class D, made
// here with the arguments given): the list shows the table object from its creation; the table object
// goes when the window does, after the list stopped listening.
template <class L, class D, class S, class H>
class THeaderWnd : public TFEHeaderWnd<L, H> {
public:
    template <class... Args>
    explicit THeaderWnd(int flags, Args&&... args)
        : TFEHeaderWnd<L, H>(flags, new S()), m_pData(std::make_unique<WholeTable<D>>(std::forward<Args>(args)...))
    {
        this->m_list.AttachData(m_pData.get());
    }
    ~THeaderWnd() override
    {
        if (this->GetSafeHwnd())
            this->DestroyWindow();
        this->m_list.DetachData();
        m_pData.reset();
    }

    D* GetDataObject() const { return m_pData.get(); }

protected:
    std::unique_ptr<D> m_pData;
};
