#pragma once

#include "platform/ui/post/WinTypes.h"

#include <QString>
#include <QStringList>

class Window;

// Warnings over a dialog, shown only when the user asked for them ([DialogWarning] ShowPopUpWarning, read at
// every use, 0 when absent): the failures of transaction dialogs, and the questionable fields an order
// dialog collects before it sends. The status line of the dialog shows the same texts in any case; a box is
// never the only place a failure is told.
//
// CPopUpWarning collects lines, "\n" between them; empty values add nothing. Labels are the collector's
// user's to fill; the user shows the text with ShowWarningBox (GetText, m_pParent).
class CPopUpWarning {
public:
    explicit CPopUpWarning(Window* parent);

    // prefix and value, when value is not empty.
    void AddPrefixedLine(const QString& prefix, const QString& value);
    // The localised string, a blank and value, when value is not empty.
    void AddLine(UINT stringId, const QString& value);
    // The label of the index and value; false, adding nothing, for an index beyond the labels.
    bool AddIndexedLine(int index, const QString& value);

    const QString& GetText() const { return m_text; }
    const QString& GetCaption() const { return m_caption; }

    Window* m_pParent;
    QStringList m_labels;

private:
    QString m_text;
    QString m_caption;
};

// A warning box over parent with the text, captioned "Warning" (string 577): only with a parent, a text and
// ShowPopUpWarning not 0.
void ShowWarningBox(const QString& text, Window* parent);
// The same with the localised string, a blank and the text.
void ShowLabelledWarningBox(UINT stringId, const QString& text, Window* parent);
