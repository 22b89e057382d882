#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>
#include <QStringView>

class CFEDataObject;
class CSizeInfoBase;
class CurRate;
class Window;

// What an export or a print of a list reads: the table object's rows, the column layout's shown
// columns, the list's view currency and the window whose boxes these are. The list grid hands its own
// members; a list without a table object or a layout has nothing to export or print.
struct ListContents {
    CFEDataObject* data = nullptr;
    const CSizeInfoBase* layout = nullptr;
    const CurRate* viewRate = nullptr;
    Window* owner = nullptr;

    bool IsComplete() const { return data && layout; }
    int ShownColumnCount() const;
    // The caption of shown column i (its definition's caption).
    QString Caption(int column) const;
    // The display text of shown column i for the table object's current item, amounts in viewRate's
    // currency.
    QString DisplayText(int column) const;

    // Field quoting of the text forms: none, or a field holding the separator, a double quote, a
    // carriage return or a line feed enclosed in double quotes with its quotes doubled.
    enum class Quoting { None, Csv };
    // Appends every shown column's caption, or the current item's display text, each followed by the
    // separator.
    void AppendCaptions(QString& line, QStringView separator, Quoting quoting) const;
    void AppendCurrentRow(QString& line, QStringView separator, Quoting quoting) const;
};

// A message box over the window (the active window for none), captioned with the localised application
// title.
int ShowAppMessageBox(Window* owner, const QString& text, UINT type);
// The string with its first "%s", "%d" or "%i" replaced by the value: a language file's text is never read
// as a format.
QString FormatLocalizedString(UINT stringId, const QString& value);
