#pragma once
// "Edit Saved Order" (5834): before a deactivated order goes back, the trader may change its price,
// quantity, customer, issue code, memo, all-or-none and named flags and its duration. The dialog works on
// the caller's copy of the row and sends nothing; the next "Restore" sends the edited values. The
// duration opens on the one the row carries, so a second edit starts from the first one's choice.
#include "orders/DurationDropList.h"
#include "orders/SaveRestItem.h"

#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BSInidic.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/InstrDataKeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/GdiObjects.h"
#include "tables/Asset.h"
#include "tables/CurAmount.h"
#include "tables/CurRate.h"
#include "tables/IssuesWideItem.h"
#include "tables/SettlPair.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"

#include <QString>

#include <cstdint>

// Longest waits for the dialog's customer and asset lists.
inline constexpr std::uint32_t kSaveEditListWait = 1000;

class CSaveEditOrderDlg : public CFECurDlg {
public:
    // The row is the caller's copy and must name a known instrument (EditSavedOrder tests it); an empty
    // customer becomes the instrument's default one.
    CSaveEditOrderDlg(const QString& title, CRestoredItem* row, Window* parent,
                      StreamRegistry& registry = TheStreamRegistry());
    ~CSaveEditOrderDlg() override;

    CSettlPairDataObjectByCurr& GetSettlPairs() { return m_pairs; }
    CFUAutoCompleteCBEx& GetCustomerCombo() { return m_customerCombo; }
    CDurationDropList& GetDurationList() { return m_duration; }
    CBSInidic& GetSideBox() { return m_sideBox; }
    const QString& GetInitialCustomer() const { return m_strInitialCustomer; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnDestroy() override;

private:
    void OnCustomerEdit();
    void ChooseFavouriteCustomer();
    void TakeCustomer(const QString& customer);
    void BindAssets();
    LRESULT OnEditSetViewRate(WPARAM wParam, LPARAM lParam);
    // The row's pay condition from the new customer's currency when it differs from the first one's.
    void ApplyPayCondition();

    CRestoredItem* m_pRow;
    CIssuesWideItem m_issue;
    QString m_strTitle;
    QString m_strInitialCustomer;
    QString m_strIssueCode;
    CurRate m_issueRate;
    CurAmount m_price;
    bool m_bBound = false;
    bool m_bExchanging = false;
    std::int32_t m_nDuration = kDurationDay;
    std::uint8_t m_nEvening = 0;
    int m_nAllOrNone = 0;
    int m_nNamed = 0;
    WholeTable<CSettlPairDataObjectByCurr> m_pairs;
    WholeTable<CAssetInstrDataObject> m_assets;
    CFUAutoCompleteCBEx m_customerCombo;
    CInstrDataKeyCombo m_assetCombo;
    CAutoCmpltCombo m_memoCombo;
    CBcdEdit m_priceEdit{kBcdPrice};
    CBcdEdit m_qtyEdit{kBcdQuantity};
    CDurationDropList m_duration;
    CBSInidic m_sideBox{0};
    Bitmap m_bitmap;
    AccelTable m_accel;
};

// Runs the editor modally on the row (the caller's copy): 1 after OK, 0 after Cancel, -1 when the
// row's instrument is no longer in the instrument table (nothing opens; the row's message says so).
int EditSavedOrder(const QString& title, CRestoredItem& row, Window* parent,
                   StreamRegistry& registry = TheStreamRegistry());
