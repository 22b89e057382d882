#pragma once
// "Check price" (5837): an order check's warning, asked before a quote, a quick order or a market-making
// quote is sent. "Send" (the default button, IDOK) sends anyway; "Cancel", Escape or closing refuses.
#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

class CCheckPriceDlg : public CLocalizedDialog {
public:
    explicit CCheckPriceDlg(const QString& text, Window* parent = nullptr);

    BOOL OnInitDialog() override;

private:
    QString m_strText;
};
