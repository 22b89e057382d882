/*
 * Moves values between a dialog's controls and variables, in the direction m_bSaveAndValidate
 * gives: true reads the controls, false fills them. A DDX_ routine prepares its control, which
 * records it as the last one, and a DDV_ check then works on that record, so it has to follow the
 * DDX_ call for the same value. A rejected entry shows a prompt, returns the focus to the recorded
 * control and throws DataExchangeFailure, which ends the pass. Values stored earlier in that pass
 * are not rolled back here.
 */
#include "platform/ui/DataExchange.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListSearch.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include <cmath>
#include <limits>

namespace {

// The class library's prompts; a string table entry with the same id replaces the English text.
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;

// A replacement text needs the same %1 and %2 places as the English one, because the callers fill
// in the limits afterwards.
QString Prompt(UINT id, const char* english)
{
    const QString s = Resources::LoadString(id);
    return s.isEmpty() ? QString::fromLatin1(english) : s;
}

// Doesn't return, since Fail ends in a throw; callers rely on this and store or continue without
// an else. The box comes first, so the focus is set after it.
[[noreturn]] void Complain(DataExchange* dx, const QString& text)
{
    ShowMessageBox(dx->m_pDlgWnd, text, QString(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

// The parsers and formatters are plain function pointers, so the lambdas passed in can't capture,
// and callers name T explicitly because a lambda doesn't take part in deducing it.
template <class T>
void TextNumber(DataExchange* dx, int id, T& value, bool (*parse)(const QString&, T&), QString (*format)(T), UINT promptId, const char* prompt)
{
    Window* w = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        w->SetWindowText(format(value));
        return;
    }
    // Parsing goes into a local, so a rejected entry leaves the caller's variable as it was.
    T parsed{};
    // Blanks around the number are dropped, so " 42 " reads as 42; an empty field doesn't parse
    // and brings up the prompt.
    if (!parse(w->GetWindowText().trimmed(), parsed))
        Complain(dx, Prompt(promptId, prompt));
    value = parsed;
}

// Null when the control's widget is of another type; the callers then return and leave the value
// untouched.
QComboBox* ComboOf(Window* w)
{
    return qobject_cast<QComboBox*>(w->GetWidget());
}

QListWidget* ListOf(Window* w)
{
    return qobject_cast<QListWidget*>(w->GetWidget());
}

}  // namespace

Window* DataExchange::PrepareCtrl(int id)
{
    Window* w = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    // A missing control throws in both directions, with no prompt and before the last control is
    // recorded.
    if (!w) {
        qWarning("Data exchange: no control with id %d", id);
        throw DataExchangeFailure{};
    }
    m_idLastControl = id;
    // Cleared for each control, so that Fail doesn't send an edit message to a check box or list
    // prepared after an edit.
    m_bEditLastControl = false;
    return w;
}

Window* DataExchange::PrepareEditCtrl(int id)
{
    Window* w = PrepareCtrl(id);
    // Has to come after PrepareCtrl, which clears the flag.
    m_bEditLastControl = true;
    return w;
}

// Throws in both directions, but moves the focus only when saving.
void DataExchange::Fail()
{
    if (m_bSaveAndValidate && m_pDlgWnd) {
        if (Window* w = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            w->SetFocus();
            // Selects the whole entry, so that typing replaces the rejected text.
            if (m_bEditLastControl)
                w->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    throw DataExchangeFailure{};
}

void DDX_Text(DataExchange* dx, int id, QString& value)
{
    Window* w = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = w->GetWindowText();
    else
        w->SetWindowText(value);
}

// Text outside the range of int, such as "3000000000", fails like text that is no number.
void DDX_Text(DataExchange* dx, int id, int& value)
{
    TextNumber<int>(
        dx, id, value,
        [](const QString& s, int& out) {
            bool ok = false;
            out = s.toInt(&ok);
            return ok;
        },
        [](int v) { return QString::number(v); }, AFX_IDP_PARSE_INT, "Please enter an integer.");
}

// A minus sign makes the parse fail, so "-5" is refused instead of wrapping to a large number.
void DDX_Text(DataExchange* dx, int id, unsigned& value)
{
    TextNumber<unsigned>(
        dx, id, value,
        [](const QString& s, unsigned& out) {
            bool ok = false;
            out = s.toUInt(&ok);
            return ok;
        },
        [](unsigned v) { return QString::number(v); }, AFX_IDP_PARSE_INT, "Please enter a positive integer.");
}

void DDX_Text(DataExchange* dx, int id, long long& value)
{
    TextNumber<long long>(
        dx, id, value,
        [](const QString& s, long long& out) {
            bool ok = false;
            out = s.toLongLong(&ok);
            return ok;
        },
        [](long long v) { return QString::number(v); }, AFX_IDP_PARSE_INT, "Please enter an integer.");
}

// Reads and writes with a decimal point whatever the user's locale, so "1,5" is refused. Fifteen
// significant digits show 0.1 as "0.1", but a value such as 1.0 / 3 comes back from the text
// slightly changed.
void DDX_Text(DataExchange* dx, int id, double& value)
{
    TextNumber<double>(
        dx, id, value,
        [](const QString& s, double& out) {
            bool ok = false;
            out = s.toDouble(&ok);
            return ok && std::isfinite(out);
        },
        [](double v) { return QString::number(v, 'g', 15); }, AFX_IDP_PARSE_REAL, "Please enter a number.");
}

// Ends the pass like a failed DDX_Text for double; the control must have been prepared first, as
// Fail returns to the last one recorded.
void FailNotANumber(DataExchange* dx)
{
    Complain(dx, Prompt(AFX_IDP_PARSE_REAL, "Please enter a number."));
}

void DDV_MaxChars(DataExchange* dx, const QString& value, int maxChars)
{
    // When filling, the limit is handed to the edit itself, so typing stops there; the length
    // check is for saving.
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_idLastControl)
            if (Window* w = dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl))
                w->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars));
        return;
    }
    // size() counts UTF-16 units, so a character outside the basic plane counts as two. A text of
    // exactly maxChars passes.
    if (value.size() > maxChars)
        Complain(dx, Prompt(AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters.").arg(maxChars));
}

// Both bounds are allowed: with 1 to 10, 10 passes and 11 is refused. The variable already holds
// the refused value, because DDX_Text stored it before this check.
void DDV_MinMaxInt(DataExchange* dx, int value, int minValue, int maxValue)
{
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        Complain(dx, Prompt(AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2.").arg(minValue).arg(maxValue));
}

void DDV_MinMaxUInt(DataExchange* dx, unsigned value, unsigned minValue, unsigned maxValue)
{
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        Complain(dx, Prompt(AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2.").arg(minValue).arg(maxValue));
}

void DDV_MinMaxLongLong(DataExchange* dx, long long value, long long minValue, long long maxValue)
{
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        Complain(dx, Prompt(AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2.").arg(minValue).arg(maxValue));
}

// The comparison uses the full values, but the prompt shows the bounds with six significant
// digits.
void DDV_MinMaxDouble(DataExchange* dx, double value, double minValue, double maxValue)
{
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        Complain(dx, Prompt(AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2.").arg(minValue).arg(maxValue));
}

void DDX_Check(DataExchange* dx, int id, int& value)
{
    Window* w = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(w->SendMessage(BM_GETCHECK));
        return;
    }
    // Corrects the caller's variable too: a value of 5 becomes 0 and stays so after the dialog is
    // filled.
    if (value < 0 || value > 2)
        value = 0;
    w->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}

// The value is a zero-based position among the radio buttons from this control up to the next
// sibling with WS_GROUP, so reordering the dialog's children changes its meaning.
void DDX_Radio(DataExchange* dx, int id, int& value)
{
    Window* first = dx->PrepareCtrl(id);
    Window* parent = first->GetParent();
    const auto& kids = parent->GetChildren();
    auto it = std::find(kids.begin(), kids.end(), first);
    std::vector<QRadioButton*> group;
    for (auto i = it; i != kids.end(); ++i) {
        // The first button usually carries WS_GROUP itself; without the i != it test the loop
        // would stop at once with an empty group.
        if (i != it && ((*i)->GetStyle() & WS_GROUP))
            break;
        // Other controls between the buttons take no position: radio, edit, radio gives 0 and 1.
        if (auto* radio = qobject_cast<QRadioButton*>((*i)->GetWidget()))
            group.push_back(radio);
    }
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button is checked.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                value = static_cast<int>(i);
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        const QSignalBlocker block(group[i]);
        group[i]->setChecked(static_cast<int>(i) == value);
    }
}

namespace {

void ComboString(DataExchange* dx, int id, QString& value, bool exact)
{
    Window* w = dx->PrepareCtrl(id);
    QComboBox* c = ComboOf(w);
    if (!c)
        return;
    if (dx->m_bSaveAndValidate) {
        // An editable box gives its typed text, whether or not the list has it; otherwise the
        // chosen item's text, or empty without a choice.
        value = c->isEditable() ? c->currentText() : (c->currentIndex() >= 0 ? c->itemText(c->currentIndex()) : QString());
        return;
    }
    // An empty value is no choice: a prefix search would take the first item for it.
    const int index = FindListItem(c->count(), -1, value, exact || value.isEmpty(), [c](int i) { return c->itemText(i); });
    const QSignalBlocker block(c);
    if (index >= 0) {
        c->setCurrentIndex(index);
        // After a prefix match the edit shows the whole item: "Lon" finding "London" displays, and
        // later saves, "London".
        if (c->isEditable() && !exact)
            c->setEditText(c->itemText(index));
    } else if (c->isEditable()) {
        // Dropping the choice also empties the edit, so the text has to be set after it.
        c->setCurrentIndex(-1);
        c->setEditText(value);
    } else {
        c->setCurrentIndex(-1);
    }
}

void ListString(DataExchange* dx, int id, QString& value, bool exact)
{
    Window* w = dx->PrepareCtrl(id);
    QListWidget* l = ListOf(w);
    if (!l)
        return;
    if (dx->m_bSaveAndValidate) {
        QListWidgetItem* item = l->currentItem();
        // A Qt list can have a current item that isn't selected; only one that is both counts as a
        // choice.
        value = item && item->isSelected() ? item->text() : QString();
        return;
    }
    const int index = FindListItem(l->count(), -1, value, exact || value.isEmpty(), [l](int i) { return l->item(i)->text(); });
    const QSignalBlocker block(l);
    if (index >= 0) {
        l->setCurrentRow(index);
    } else {
        // Selection and current row are separate in Qt, so both are reset.
        l->clearSelection();
        l->setCurrentRow(-1);
    }
}

}  // namespace

void DDX_CBString(DataExchange* dx, int id, QString& value)
{
    ComboString(dx, id, value, false);
}

void DDX_CBStringExact(DataExchange* dx, int id, QString& value)
{
    ComboString(dx, id, value, true);
}

void DDX_CBIndex(DataExchange* dx, int id, int& index)
{
    Window* w = dx->PrepareCtrl(id);
    QComboBox* c = ComboOf(w);
    if (!c)
        return;
    if (dx->m_bSaveAndValidate) {
        index = c->currentIndex();
        return;
    }
    const QSignalBlocker block(c);
    // An index outside the list means no choice: with three items, 3 and -5 both become -1.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

void DDX_LBString(DataExchange* dx, int id, QString& value)
{
    ListString(dx, id, value, false);
}

void DDX_LBStringExact(DataExchange* dx, int id, QString& value)
{
    ListString(dx, id, value, true);
}

void DDX_LBIndex(DataExchange* dx, int id, int& index)
{
    Window* w = dx->PrepareCtrl(id);
    QListWidget* l = ListOf(w);
    if (!l)
        return;
    if (dx->m_bSaveAndValidate) {
        QListWidgetItem* item = l->currentItem();
        index = item && item->isSelected() ? l->currentRow() : -1;
        return;
    }
    const QSignalBlocker block(l);
    if (index >= 0 && index < l->count()) {
        l->setCurrentRow(index);
    } else {
        l->clearSelection();
        l->setCurrentRow(-1);
    }
}

// Attaches the control object once, in whichever direction runs first; later passes find its
// handle set and return. A failed attachment throws without a prompt.
void DDX_Control(DataExchange* dx, int id, Window& control)
{
    if (control.GetSafeHwnd())
        return;
    Window* w = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(w->GetSafeHwnd()))
        dx->Fail();
}
