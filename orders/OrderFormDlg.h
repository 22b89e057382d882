#pragma once
// What the Buy/Sell order page and the two-sided quote share as forms over one instrument: the
// instrument's name and record, the guard of the form's own writes to its controls, the entry keys,
// the instrument combo's debounce timer, the favourites dialogs with the focus kept, the portfolio
// windows the form opens, the drops it takes and its minimum size. The order form itself, its
// sending and its replies stay with each page.
#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/GdiObjects.h"

#include <QScopedValueRollback>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class CIssuesWideItem;
class DataExchange;
class CPortfolioPopup;

class COrderFormDlg : public CFECurDlg {
public:
    // cornerControl: the control whose bottom-right corner is the form's minimum size.
    COrderFormDlg(int flags, UINT templateId, int cornerControl);

    // The instrument record of m_strIssue; false (item cleared) without one.
    bool LookupInstrument(CIssuesWideItem& issue) const;
    const AccelTable& GetEntryKeys() const { return m_accel; }
    // The portfolio windows this form opened and that are still open.
    int GetOpenPortfolioCount() const;

    void GetMinSize(SIZE* size) override;
    // Instruments, trades and quotes, dragged or pasted.
    const AcceptedDrop* GetAcceptedDrops() override;

    QString m_strIssue;
    // The instrument combo's debounce timer while it runs (0: none).
    UINT_PTR m_nInstrumentTimer = 0;
    // Active while the form writes its controls itself: the edit handlers then do nothing.
    bool m_bExchanging = true;

protected:
    // Holds m_bExchanging set for its lifetime and restores it on every path out.
    struct ExchangingScope : QScopedValueRollback<bool> {
        explicit ExchangingScope(bool& flag) : QScopedValueRollback<bool>(flag, true) {}
    };

    // The entry keys first, then the dialog's own translation.
    BOOL PreTranslateMessage(MSG* msg) override;
    // Static controls drawn transparent over the form's colour.
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;

    // Save exchange, then the form's own writes guarded.
    bool SaveControls();
    void LoadControls();
    void EnableControl(int id, bool enable);

    // The instrument combo's key, read without the edit handlers reacting; name when it has none.
    QString ReadInstrumentCombo(int id, QString name);
    // The debounce timer (re)started; stopped when it fires.
    void StartInstrumentTimer(UINT_PTR id, UINT delay);
    void StopInstrumentTimer(UINT_PTR id);

    // The favourites dialog of a kind (0 customers, 1 instruments); take is given the entry chosen, and
    // the control that had the focus (kept in savedFocus) gets it back after.
    void RunFavourites(int kind, Hwnd& savedFocus, const std::function<void(const QString&)>& take);

    // Pictures onto buttons: the pictures loaded into bitmaps, then each button given its bitmap.
    struct ButtonPicture {
        int id;
        int bitmap;
    };
    void SetButtonPictures(Bitmap* bitmaps, std::initializer_list<UINT> pictures,
                           std::initializer_list<ButtonPicture> buttons);

    // The centre of a control, in screen coordinates: where a pop-up of it opens.
    static POINT ControlCentre(Window& control);
    // A portfolio window created from its template and shown, kept to be closed with the form; deleted
    // when it cannot be created.
    void OpenPortfolio(CPortfolioPopup* portfolio, UINT templateId);
    // The portfolio windows closed, then the form's own window; for the pages' destructors.
    void DestroyForm();

    AccelTable m_accel;

private:
    const int m_nCornerControl;
    std::vector<Hwnd> m_portfolios;
};
