#pragma once

#include "toolkit/lists/FEHeaderWnd.h"

// A header window over a table object that someone else owns (a global one, or the dialog's): it makes
// its own layout (of class S) and opens the table object live when its stream is not open yet. The
// table object must outlive the window.
template <class D, class S, class H, class L>
class TExternHeaderWnd : public TFEHeaderWnd<L, H> {
public:
    TExternHeaderWnd(int flags, D* data) : TFEHeaderWnd<L, H>(flags, new S()), m_pData(data)
    {
        if (!data)
            return;
        if (data->State() == 0)
            data->Reopen();
        this->m_list.AttachData(data);
    }
    ~TExternHeaderWnd() override
    {
        if (this->GetSafeHwnd())
            this->DestroyWindow();
        this->m_list.DetachData();
    }

    D* GetDataObject() const { return m_pData; }

protected:
    D* m_pData;
};
