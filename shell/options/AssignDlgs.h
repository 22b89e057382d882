#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

// The two pickers the favourites assign through, standing in until the assets part brings them: each
// takes its caption, lets the user type the text (an instrument's name, a customer) and gives it back
// after OK. They say that they stand in, in the line under the text.
class CAssignTextDlg : public CLocalizedDialog {
public:
    const QString& GetResult() const { return m_strResult; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    CAssignTextDlg(UINT templateId, int fieldId, const char16_t* missing, QString caption, Window* parent);

private:
    UINT m_nTemplate;
    int m_nField;
    const char16_t* m_missing;  // what the line under the text names as not built yet
    QString m_strCaption;
    QString m_strResult;
};

class CAssignInstrDlg : public CAssignTextDlg {
public:
    explicit CAssignInstrDlg(QString caption, Window* parent = nullptr);
};

class CAssignCustomerDlg : public CAssignTextDlg {
public:
    explicit CAssignCustomerDlg(QString caption, Window* parent = nullptr);
};
