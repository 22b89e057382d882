#pragma once

#include "toolkit/controls/KeyInfoPopup.h"
#include "toolkit/controls/KeyList.h"

#include <QString>

class CFEDataObject;

// A key list filled from a live table on request (WM_FE_CONTROLCMD 21): one item per distinct text of the
// key column, compared ignoring case, after the 'any' item " " when the owner asks for it. It never
// listens to the table itself; its owner sends the refill. "What's This?" (its context menu) shows the
// description column of the keys in its text. Its focus notifications stay with it.
//
// The owner sets the data object, the columns and the 'any' flag before the first fill.
template <class Base>
class CDataKeyList : public CKeyList<Base> {
public:
    CDataKeyList();
    ~CDataKeyList() override = default;

    // Refills from the table under its lock and selects the previously selected key again (the first
    // item beginning with it); nothing without a window or table.
    virtual void Refill();

    void SetDataObject(CFEDataObject* dataObject) { m_pDataObject = dataObject; }
    CFEDataObject* GetDataObject() const { return m_pDataObject; }
    void SetColumns(int keyColumn, int descriptionColumn)
    {
        m_nKeyColumn = keyColumn;
        m_nDescriptionColumn = descriptionColumn;
    }
    void SetAnyItem(bool any) { m_bAnyItem = any; }
    bool HasAnyItem() const { return m_bAnyItem; }
    const CKeyInfoPopup& GetInfoPopup() const { return m_infoPopup; }

protected:
    // Adds one key of the table during a refill; answers its index.
    virtual int AddKey(const QString& key) { return this->AddString(key); }

    void OnTimer(UINT_PTR id) override;
    void OnContextMenu(Window* window, POINT point) override;
    void OnDestroy() override;

private:
    // The text of the selected item, or of the items the pop-up describes.
    QString CurrentText() const;
    void Describe();

    CFEDataObject* m_pDataObject = nullptr;
    int m_nKeyColumn = 0;
    int m_nDescriptionColumn = 0;
    bool m_bAnyItem = false;
    CKeyInfoPopup m_infoPopup;
};

extern template class CDataKeyList<ListBox>;
extern template class CDataKeyList<CheckListBox>;
