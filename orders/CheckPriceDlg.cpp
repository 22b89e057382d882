/*
 * Shows a warning text supplied at construction beside the style's own warning icon, and holds it
 * until the dialog's controls exist to take it.
 */
#include "orders/CheckPriceDlg.h"

#include "orders/resources/OrderCheckSymbols.h"

#include "toolkit/localisation/Localization.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

CCheckPriceDlg::CCheckPriceDlg(const QString& text, Window* parent)
    : CLocalizedDialog(IDD_CHECKPRICE, parent), m_strText(text)
{
}

BOOL CCheckPriceDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_CHECKPRICE, this);
    if (Window* icon = GetDlgItem(IDC_CHECKPRICE_ICON))
        if (auto* label = qobject_cast<QLabel*>(icon->GetWidget()))
            label->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    SetDlgItemText(IDC_CHECKPRICE_TEXT, m_strText);
    // Wrapping is a property of the label behind the control, hence the cast; without it a long
    // warning would stay on one line.
    if (Window* text = GetDlgItem(IDC_CHECKPRICE_TEXT))
        if (auto* label = qobject_cast<QLabel*>(text->GetWidget()))
            label->setWordWrap(true);
    return TRUE;
}
