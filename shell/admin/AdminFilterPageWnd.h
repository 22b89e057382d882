#pragma once

#include "shell/admin/AdminFilterDlg.h"
#include "shell/panes/StripPageWnd.h"

#include <memory>
#include <utility>

// A page of the upper tab strip that shows an administrator list of its own table object (of class
// D, filtered by texts: ApplyFilterTexts) under a filter strip (of class S, a CAdminFilterDlg): the
// strip across the top at its own height, the list composite (of class C, over the table object,
// child id 1000) below it. The page owns the table object; the composite opens it live when it is
// not open yet.
template <class D, class C, class S>
class TAdminFilterPageWnd : public CStripPageWnd, public ItfFilterTextsOwner {
public:
    TAdminFilterPageWnd(int listFlags, std::unique_ptr<D> data)
        : CStripPageWnd(0), m_pData(std::move(data)), m_header(listFlags, m_pData.get())
    {
        m_filterDlg.SetOwner(this);
    }
    ~TAdminFilterPageWnd() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }

    // The page window, its filter strip and its list composite; FALSE when any fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override
    {
        if (!CStripPageWnd::Create(className, windowName, style, rect, parent, id))
            return FALSE;
        if (!m_filterDlg.Create(m_filterDlg.GetTemplateId(), this))
            return FALSE;
        m_filterDlg.ShowWindow(SW_SHOW);
        if (!CreateListComposite(m_header))
            return FALSE;
        MeasureStrip();
        LayOut();
        return TRUE;
    }

    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    LOGFONT* GetLogFont() override { return m_header.GetListFont(); }

    // The strip's texts go to the table object, which reopens its stream only when they changed.
    void ApplyFilterTexts(const QStringList& texts) override
    {
        if (m_pData->ApplyFilterTexts(texts))
            OnFilterReopened();
    }

    S& GetFilterStrip() { return m_filterDlg; }
    C& GetListComposite() { return m_header; }
    D& GetDataObject() { return *m_pData; }

protected:
    // The table object has just reopened its stream for new texts.
    virtual void OnFilterReopened() {}

    Window& StripWindow() override { return m_filterDlg; }
    Window& ListCompositeWindow() override { return m_header; }

    std::unique_ptr<D> m_pData;
    S m_filterDlg;
    C m_header;
};
