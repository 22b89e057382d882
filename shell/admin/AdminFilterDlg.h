#pragma once

#include "toolkit/dialogs/FECurDlg.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the filter strip of an administrator list asks of the page that owns it.
class ItfFilterTextsOwner {
public:
    virtual ~ItfFilterTextsOwner() = default;
    // The texts of the strip's edits, in the strip's order, as the user applied them.
    virtual void ApplyFilterTexts(const QStringList& texts) = 0;
};

// The filter strip above an administrator list (assets, settlement pairs): one edit per filter text,
// "Apply" and "Reset". "Apply" reads the edits and hands the texts to the owning page, which takes them
// only when they differ from those in force. "Reset" empties the edits and applies nothing. The texts
// live only in memory; the strip filters nothing itself.
class CAdminFilterDlg : public CFECurDlg {
public:
    // editIds: the edits in the order of the texts.
    CAdminFilterDlg(UINT templateId, QString settingsKey, std::vector<UINT> editIds);

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return m_strSettingsKey; }

    UINT GetTemplateId() const { return m_nTemplateId; }
    void SetOwner(ItfFilterTextsOwner* owner) { m_pOwner = owner; }
    const std::vector<UINT>& EditIds() const { return m_editIds; }
    // The strip's texts: those last read from or shown in the edits.
    const QStringList& Texts() const { return m_texts; }

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnApply();
    void OnReset();

    UINT m_nTemplateId;
    QString m_strSettingsKey;
    std::vector<UINT> m_editIds;
    QStringList m_texts;
    ItfFilterTextsOwner* m_pOwner = nullptr;
};
