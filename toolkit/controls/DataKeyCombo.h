#pragma once

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/controls/KeyCombo.h"
#include "toolkit/controls/KeyInfoPopup.h"

#include "platform/ui/post/Hwnd.h"
#include "tables/NotifyDataSource.h"

#include <QString>
#include <QStringList>

#include <atomic>

class CFEDataObject;

// A key combo filled from a live table: one item per distinct non-empty text of the key column, in table
// order (or the combo's sort order), with the 'any' item " " first unless the owner turns it off. While it
// listens to the table, every change of the table posts a refill to the combo (never touching the window
// from the table's thread); refills waiting in the queue are made once. The refill keeps the selected key.
// "What's This?" (its context menu) shows the description column of the keys in its text.
//
// This class listens while it has the focus, and refills when it gains it; CIssueDataKeyCombo and
// CInstrDataKeyCombo listen for their whole life. Nothing but the key text is kept per item.
class CDataKeyCombo : public CKeyCombo {
public:
    CDataKeyCombo(CFEDataObject* dataObject, int keyColumn, int descriptionColumn);
    ~CDataKeyCombo() override;

    // Empties the combo and binds it to another table (or none); a combo that listens moves its listener
    // entry to the new table and refills.
    void SetDataObject(CFEDataObject* dataObject);
    CFEDataObject* GetDataObject() const { return m_pDataObject; }

    // Refills from the table under its lock, keeping the combo's text; nothing without a window or table.
    virtual void Refill(int reason = 0);

    void SetAnyItem(bool any) { m_bAnyItem = any; }
    bool HasAnyItem() const { return m_bAnyItem; }
    void SetRefillOnFocus(bool refill) { m_bRefillOnFocus = refill; }
    // The table the combo listens to now; null when it does not listen.
    CFEDataObject* GetListenedTable() const { return m_pListening; }
    const CKeyInfoPopup& GetInfoPopup() const { return m_infoPopup; }

protected:
    // The text of the 'any' item and the answer to WM_FE_CONTROLCMD 22.
    virtual const QString& AnyText() const;
    // The routines of the listener entry.
    virtual const ListenerRoutines* Routines() const;
    // Whether a new table is listened to at once (SetDataObject).
    virtual bool KeepsListening() const { return m_pListening != nullptr; }
    // The reflected focus notifications; true keeps them from the parent.
    virtual bool OnSetFocusNotice();
    virtual bool OnKillFocusNotice();
    virtual LRESULT OnControlCommand(WPARAM command, LPARAM lParam);

    // Starts and stops listening to the table (the registry lock guards both).
    void Listen();
    void StopListening();
    // Empties the combo, adds the 'any' item when given and then every distinct non-empty key of the table;
    // the index of the first item that is the key to keep exactly (as FindComboKey finds it), -1 when none.
    int FillKeys(const QString* anyText, const QString& keep);
    // What the listener routines do: post the sub-command to the combo, once until the combo takes it.
    static void PostCoalesced(void* context, WPARAM command);
    // Called by the handler of a posted sub-command before it runs.
    void TakePosted(WPARAM command);

    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnContextMenu(Window* window, POINT point) override;

    CFEDataObject* m_pDataObject;
    int m_nKeyColumn;
    int m_nDescriptionColumn;

private:
    static const ListenerRoutines kRoutines;

    void Describe();

    bool m_bAnyItem = true;
    bool m_bRefillOnFocus = true;
    CKeyInfoPopup m_infoPopup;
    CFEDataObject* m_pListening = nullptr;
    // The window the routines post to, fixed while the combo listens.
    Hwnd m_listenWindow;
    std::atomic<unsigned> m_posted{0};
};
