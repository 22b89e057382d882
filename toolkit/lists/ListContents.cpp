/*
 * Supplies the texts an export or print of a list is built from, and its message boxes. The line
 * builders walk the shown columns, turn each position into a column id through the layout and pass
 * the text on to be quoted. Without a layout the column count is 0 and they append nothing;
 * Caption and DisplayText do not test their pointers.
 */
#include "toolkit/lists/ListContents.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/lists/SizeInfoBase.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "tables/FEDataObject.h"

#include <QApplication>

#include <algorithm>

int ListContents::ShownColumnCount() const
{
    return layout ? layout->GetColumnCount() : 0;
}

QString ListContents::Caption(int column) const
{
    return layout->GetDefinitionCaption(layout->GetColumnId(column));
}

QString ListContents::DisplayText(int column) const
{
    QString text;
    data->GetDisplayText(layout->GetColumnId(column), text, viewRate);
    return text;
}

namespace {

bool NeedsQuotes(const QString& field, QStringView separator)
{
    // A one-character separator is tested in the loop; a longer one falls back to the double quote
    // here and is searched for as a whole afterwards.
    const QChar single = separator.size() == 1 ? separator.front() : QChar(u'"');
    for (const QChar c : field)
        if (c == u'"' || c == u'\r' || c == u'\n' || c == single)
            return true;
    return separator.size() > 1 && field.contains(separator);
}

void AppendField(QString& line, const QString& field, QStringView separator, ListContents::Quoting quoting)
{
    if (quoting == ListContents::Quoting::None || !NeedsQuotes(field, separator)) {
        line += field;
    } else {
        // With ";" as separator, the field a"b;c is appended as "a""b;c"; including the closing
        // separator.
        line += QLatin1Char('"');
        for (const QChar c : field) {
            if (c == u'"')
                line += QLatin1Char('"');
            line += c;
        }
        line += QLatin1Char('"');
    }
    line += separator;
}

}  // namespace

void ListContents::AppendCaptions(QString& line, QStringView separator, Quoting quoting) const
{
    for (int i = 0; i < ShownColumnCount(); ++i)
        AppendField(line, Caption(i), separator, quoting);
}

void ListContents::AppendCurrentRow(QString& line, QStringView separator, Quoting quoting) const
{
    for (int i = 0; i < ShownColumnCount(); ++i)
        AppendField(line, DisplayText(i), separator, quoting);
}

int ShowAppMessageBox(Window* owner, const QString& text, UINT type)
{
    if (!owner)
        owner = Window::FromWidget(QApplication::activeWindow());
    return ShowMessageBox(owner, text, MakeLocalizedString(kAppTitleStringId), type);
}

QString FormatLocalizedString(UINT stringId, const QString& value)
{
    QString text = MakeLocalizedString(stringId);
    qsizetype at = -1;
    // The earliest mark wins, whatever its kind: "%d of %s" with the value 7 becomes "7 of %s". A
    // text without a mark is returned unchanged.
    for (const QStringView mark : {u"%s", u"%d", u"%i"}) {
        const qsizetype found = text.indexOf(mark);
        if (found >= 0 && (at < 0 || found < at))
            at = found;
    }
    if (at >= 0)
        text.replace(at, 2, value);
    return text;
}
