#pragma once
// "I/O History" (5337): the firm's asset movements (table AssetIO) newest first, narrowed to one currency or
// instrument by the combo or by a movement dropped on it, and the return from the derivatives market of a
// movement that delivered assets there ("DF", status 14). The return request is the movement exactly as
// listed: firm, pair, depository, name, issue code, kind and amount.
//
// The dialog has no status line: a return the exchange (or the signing, the sending, the firm lookup) refused
// is told in a warning box, and the confirmation appears only when the exchange accepted it.
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEHeaderBaseWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "platform/ui/ComboBox.h"
#include "tables/AssetsHistory.h"

#include <QString>

class CAssetsHistoryDlg : public CFECurDlg {
public:
    using CHistoryListWnd =
        TExternHeaderWnd<CAssetsHistoryDataObject, CAssetsHistorySizeInfo, CFEHeaderBaseWnd, CFEListWnd>;

    // Over the application's journal (g_pAssetsHistoryDataObject), opened live when it is not open yet.
    explicit CAssetsHistoryDlg(Window* parent = nullptr);
    ~CAssetsHistoryDlg() override;

    QString QuerySettingsKey() override { return QStringLiteral("CAssetsHistoryDlg"); }
    const AcceptedDrop* GetAcceptedDrops() override { return kAssetsHistoryDrops; }
    BOOL CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y) override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override;
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override;
    void OnTransactionFailed() override {}

    void OnAll();
    void OnInstrumentSelected();
    void OnReturn();

    CHistoryListWnd& ListWnd() { return m_listWnd; }
    ComboBox& FilterCombo() { return m_combo; }
    const QString& Filter() const { return m_strFilter; }
    const QString& Status() const { return m_strStatus; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    LRESULT OnSelChanged(WPARAM row, LPARAM list);
    void PlaceList();
    void ApplyFilter(const QString& filter);
    // The movement the user focused, read now; false when there is none.
    bool FocusedMovement(CAssetsHistoryItem& item);

    CHistoryListWnd m_listWnd;
    ComboBox m_combo;
    QString m_strFilter;
    QString m_strStatus;
    // The id of the movement the user focused last; 0: none.
    int m_nFocusedId = 0;
};
