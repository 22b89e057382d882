#pragma once
// "Order Check Settings" (6280): the trader's order-check rules in a list whose first column is a check
// box, with "New...", "Edit..." and "Delete...". Every change goes into the dialog's rule table at once;
// OK writes the file (and stays open, saying why, when it cannot), Cancel leaves it exactly as it was.
// A rules file that could not be read leaves the list empty and the rule buttons disabled: only the
// dialog's closing is left, and nothing is written.
#include "orders/OrderCheckDSource.h"

#include "toolkit/lists/FEHeaderBaseWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/SizeInfo.h"
#include "toolkit/localisation/LocalizedDialog.h"

class COrderCheckDlg : public CLocalizedDialog {
public:
    // The rules' list: a click on a row's check box turns the rule on or off.
    class COrderCheckListWnd : public CFEListWnd {
    public:
        COrderCheckListWnd(int flags) : CFEListWnd(flags) {}

    protected:
        void OnLButtonDown(UINT flags, POINT point) override;
    };

    // Eight fixed columns under a band of two rows: "Warning" and "Reject" over their three limits each.
    class COrderCheckSizeInfo : public CSizeInfo {
    public:
        COrderCheckSizeInfo();
        int GetColorFolder() const override { return 71; }
        void PaintHeader(Dc& dc, COLORREF colour) const override;
        void OnFontChanged(const LOGFONT& font) override;
    };

    // The band over the list: its columns are neither sized nor moved.
    class COrderCheckHeader : public CFEHeaderBaseWnd {
    public:
        using CFEHeaderBaseWnd::CFEHeaderBaseWnd;
        QString QuerySettingsKey() override { return QStringLiteral("COrderCheck"); }

    protected:
        void OnLButtonDown(UINT flags, POINT point) override;
        void OnMouseMove(UINT, POINT) override {}
        void OnLButtonUp(UINT, POINT) override {}
    };

    using HeaderWindow = THeaderWnd<COrderCheckListWnd, COrderCheckDSource, COrderCheckSizeInfo, COrderCheckHeader>;

    // Reads the rules file (its error, if any, is shown now).
    explicit COrderCheckDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;
    // Writes the rules; a failure is shown and the dialog stays open with its rules.
    void OnOK() override;

    void OnNew();
    void OnEdit();
    void OnDelete();

    COrderCheckDSource& Rules() { return *m_header.GetDataObject(); }
    HeaderWindow& Header() { return m_header; }
    COrderCheckListWnd& List() { return m_header.GetListWindow(); }

private:
    void EnableRuleButtons();

    HeaderWindow m_header;
};
