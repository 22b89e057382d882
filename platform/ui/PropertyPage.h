#pragma once

#include "platform/ui/Dialog.h"

class PropertySheet;

// A page of a property sheet: a child dialog made from its template the first time it is shown.
// OnSetActive when it becomes the current page, OnKillActive when it is left (validates: a FALSE
// keeps it current), OnApply when the sheet applies (only pages that were ever shown), OnReset when
// the sheet is cancelled. SetModified enables the sheet's Apply button.
class PropertyPage : public Dialog {
public:
    explicit PropertyPage(UINT templateId, UINT captionId = 0);

    bool IsPropertyPage() const override { return true; }

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    // The base calls OnOK and answers TRUE.
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel() { return TRUE; }
    void OnOK() override {}
    void OnCancel() override {}

    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_modified; }
    // The tab's text: the caption string when given, else the template's caption.
    QString GetCaption() const;
    PropertySheet* GetSheet() const { return m_sheet; }

private:
    friend class PropertySheet;
    PropertySheet* m_sheet = nullptr;
    UINT m_captionId;
    bool m_firstSetActive = true;
    bool m_modified = false;
};
