/*
 * Offers completions for what is typed into a combo's edit, through a QCompleter that is driven by
 * hand. A key press first decides whether text may be appended. The edit's textEdited signal then
 * filters the items, shows the pop-up and writes the rest of the first match into the edit.
 */
#include "toolkit/controls/FUAutoCompleteCBEx.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

CFUAutoCompleteCBEx::CFUAutoCompleteCBEx(CFEDataObject* data, int column) : CFastUniqueComboEx(data, column) {}

void CFUAutoCompleteCBEx::PreSubclassWindow()
{
    QComboBox* combo = Combo();
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (edit && !m_pCompleter) {
        // The combo's own inline completion gives way to the two modes below.
        combo->setCompleter(nullptr);
        // Works on the combo's own model, so items added to it later are matched too. The combo is
        // the parent and deletes the completer.
        m_pCompleter = new QCompleter(combo->model(), combo);
        m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
        m_pCompleter->setFilterMode(Qt::MatchStartsWith);
        m_pCompleter->setCompletionMode(QCompleter::PopupCompletion);
        m_pCompleter->setWidget(edit);
        // textEdited comes from the user's edits and not from setText, so the text that
        // OnTextEdited appends does not start another round.
        QObject::connect(edit, &QLineEdit::textEdited, m_pCompleter, [this](const QString& text) { OnTextEdited(text); });
        QObject::connect(m_pCompleter, qOverload<const QString&>(&QCompleter::activated), edit, [edit](const QString& text) {
            edit->setText(text);
            edit->end(false);
        });
    }
    CFastUniqueComboEx::PreSubclassWindow();
}

BOOL CFUAutoCompleteCBEx::PreTranslateMessage(MSG* msg)
{
    // Runs before the edit handles the key, so the flag is ready when textEdited arrives. Without
    // it, Backspace would remove the appended part only to have it written back.
    if (msg->message == WM_KEYDOWN)
        m_bAppend = msg->wParam != VK_BACK && msg->wParam != VK_DELETE;
    return CFastUniqueComboEx::PreTranslateMessage(msg);
}

void CFUAutoCompleteCBEx::OnTextEdited(const QString& text)
{
    QComboBox* combo = Combo();
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit || !m_pCompleter)
        return;
    QAbstractItemView* popup = m_pCompleter->popup();
    if (text.isEmpty()) {
        popup->hide();
        return;
    }
    m_pCompleter->setCompletionPrefix(text);
    if (m_pCompleter->completionCount() == 0) {
        popup->hide();
        return;
    }
    m_pCompleter->complete();
    // Auto-append only when typing at the end of the text.
    if (!m_bAppend || edit->cursorPosition() != text.size())
        return;
    m_pCompleter->setCurrentRow(0);
    const QString first = m_pCompleter->currentCompletion();
    if (first.size() <= text.size())
        return;
    // The typed letters keep their case: "vo" with the first match "VOLV" gives "voLV", with 2
    // characters selected from position 2, so the next letter typed replaces them.
    edit->setText(text + first.mid(text.size()));
    edit->setSelection(static_cast<int>(text.size()), static_cast<int>(first.size() - text.size()));
}
