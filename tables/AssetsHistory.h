#pragma once
// The journal of asset movements (table "AssetIO"), newest operation first, and the copy of it
// that watches for clearing-centre events of the own firm and hands them to a window as warnings.
//
// The warning is raised only for rows that arrive or change after the table is synchronized (the
// initial load and every reload raise none), only for the user's own firm in status ASS_CC_WAC.
// Each one is shown, in the order they came, one at a time: while a posted warning has not been
// handled, the ones after it wait in a queue and the next is posted when it is done.
// The window that shows it is registered with the table object; the dialog itself belongs to the
// assets subsystem, which installs it through ClearingWarningHooks.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/WinTypes.h"
#include "tables/DynamicDataSource.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

inline constexpr const char* kAssetsHistoryColumns =
    "moment,firm_name,settl_pair,depo_accounts,name,acct_num,free,opcode,status,i_code,active_type";
// Status ASS_CC_WAC: the clearing centre's event the user is warned of.
inline constexpr std::uint8_t kAssetStatusWaitClearing = 3;

class CAssetsHistoryItem : public CFERecordItem {
public:
    CAssetsHistoryItem();
    explicit CAssetsHistoryItem(RowCursor& row);
    CAssetsHistoryItem(const CAssetsHistoryItem&) = default;
    CAssetsHistoryItem& operator=(const CAssetsHistoryItem&) = default;

    // Newest first.
    friend bool operator<(const CAssetsHistoryItem& a, const CAssetsHistoryItem& b)
    {
        return CompareMoments(a.moment, b.moment) > 0;
    }
    QString NameText() const { return firm_name; }
    // The name, with "-CL" for an asset of kind 'L'.
    QString GetDisplayName() const;
    // 0 moment, 1 opcode, 2 settl_pair, 3 depo_accounts, 4 display name, 5 short instrument code,
    // 6 free, 7 acct_num, 8 status text; any other column is empty.
    QString GetCellText(int column) const;
    void ExportRecord(CDataDriver& container, int mode) const override;

    Moment moment{};
    QString firm_name;
    QString settl_pair;
    QString depo_accounts;
    QString name;
    QString acct_num;
    std::uint8_t free[13] = {};
    char opcode = 0;
    std::uint8_t status = 0;
    QString i_code;
    char active_type = 0;
};

// "ASS_TS" .. "ASS_CC_WFI", "DF", "RF"; empty for 13 and above 15.
QString AssetStatusText(int status);

// The journal for the assets history dialog, with an optional filter on the display name.
class CAssetsHistoryDataObject : public TDynamicDataSource<CAssetsHistoryItem> {
public:
    // Opens at once.
    explicit CAssetsHistoryDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CAssetsHistoryItem& item) override;
    void UpdateItem(const CAssetsHistoryItem& item) override;
    void DeleteItem(const CAssetsHistoryItem& item) override;
    void GetCellText(int column, QString& text) const override { text = m_current.GetCellText(column); }
    void GetDisplayText(int column, QString& text) const override { text = m_current.GetCellText(column); }
    QString GetTableName() const override { return QStringLiteral("AssetIO"); }
    void LoadColors() override;
    COLORREF GetRowTextColor(int row) const override;
    // The folder of the text colour: the history list's rows take their colours from it too.
    int GetColorFolder() const override { return 'B'; }

    // Empty: every named row. UI thread, before the rows it should apply to arrive.
    QString m_strNameFilter;

protected:
    // A record without a name is never kept; with a filter only the names equal to it.
    bool Admits(const CAssetsHistoryItem& item) const;
};

// The journal watched for the own firm's clearing-centre events.
class CAssetsHistoryWarning : public CAssetsHistoryDataObject {
public:
    explicit CAssetsHistoryWarning(StreamRegistry& registry = TheStreamRegistry());

    // The window a warning is posted to (WM_MAIN_ASSETWARNING, the record in lParam). Any thread.
    void SetWarningWindow(Hwnd hwnd);
    Hwnd WarningWindow() const;
    // A posted warning not handled yet, or warnings waiting behind it.
    bool IsWarningPending() const;

    void InsertItem(const CAssetsHistoryItem& item) override;
    void UpdateItem(const CAssetsHistoryItem& item) override;
    void DeleteItem(const CAssetsHistoryItem& item) override;

    // The warnings waiting to be posted, and whether one is out. Shared with the posted copy, which
    // may outlive the table.
    struct WarningQueue {
        mutable std::mutex lock;
        Hwnd window;
        std::deque<CAssetsHistoryItem> waiting;
        bool posted = false;
    };

private:
    void RaiseWarning(const CAssetsHistoryItem& item);

    std::shared_ptr<WarningQueue> m_queue = std::make_shared<WarningQueue>();
};

// What the assets subsystem supplies: the modal "Clearing Center Warning" dialog with the account
// and the asset name (true when "Do not show me this message again" was left set). Unset: no dialog
// is shown. The setting is written through the table services' profile writer.
struct ClearingWarningHooks {
    bool (*runDialog)(const QString& account, const QString& name) = nullptr;
};
void SetClearingWarningHooks(const ClearingWarningHooks& hooks);

// Logged in, the user's own firm, status ASS_CC_WAC, [ClearingWarning] ShowWarning not 0, and dated
// today by the exchange's clock. Any thread.
bool IsClearingWarningDue(const CAssetsHistoryItem& item);
// Shows the warning for a record when it is due; "Do not show again" writes ShowWarning 0. UI thread.
void CheckClearingWarning(const CAssetsHistoryItem& item);
// The receiving window's handler of WM_MAIN_ASSETWARNING: checks the posted record when the
// warning table exists. The payload stays the posting layer's.
void OnAssetWarningMessage(WPARAM wParam, LPARAM lParam);
// Checks every row of g_pAssetsHistoryWarning in table order, no lock held while a dialog is open.
void ShowClearingWarnings();

extern CAssetsHistoryDataObject* g_pAssetsHistoryDataObject;
extern CAssetsHistoryWarning* g_pAssetsHistoryWarning;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CAssetsHistoryItem);
