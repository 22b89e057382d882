/*
 * Shows a message box described by MB_* flags and returns an ID* code. The modal hook is asked
 * first, and its answer is returned as it is, without a check that the box has such a button.
 * Otherwise ButtonsOf supplies the button table that sets up the QMessageBox and maps the clicked
 * button back to its id.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int id;
};

// The order matters: the default button bits of type index into this list. Unknown types get a
// single OK.
std::vector<ButtonSpec> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QString DefaultCaption()
{
    if (WinApp* app = WinApp::Get(); app && !app->m_pszAppName.isEmpty())
        return app->m_pszAppName;
    return QCoreApplication::applicationName();
}

}  // namespace

int ShowMessageBox(Window* owner, const QString& text, const QString& caption, UINT type)
{
    ModalRequest request(ModalKind::MessageBox);
    // Settled before the hook is asked, so that the hook sees the caption the box would have.
    request.caption = caption.isEmpty() ? DefaultCaption() : caption;
    request.text = text;
    request.type = type;
    if (ModalAnswer answer = AskModalHook(request))
        return *answer;

    const auto buttons = ButtonsOf(type);
    QMessageBox box(owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr);
    box.setWindowTitle(request.caption);
    // A box shows its text as written: outside text that looks like markup is not markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QMessageBox::StandardButtons standard;
    for (const auto& b : buttons)
        standard |= b.button;
    box.setStandardButtons(standard);
    // The bits count from 0: MB_DEFBUTTON2 gives index 1. An index past the last button falls back
    // to the first, so MB_DEFBUTTON3 with MB_YESNO selects Yes.
    const std::size_t def = ((type & MB_DEFMASK) >> 8) < buttons.size() ? ((type & MB_DEFMASK) >> 8) : 0;
    box.setDefaultButton(buttons[def].button);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& b : buttons)
        if (clicked && box.button(b.button) == clicked)
            return b.id;
    // Closed without a button: the cancel answer where there is one.
    for (const auto& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    // A box with one button returns that button's id; the others, such as Yes/No, return IDCANCEL
    // although they have no such button.
    return buttons.size() == 1 ? buttons.front().id : IDCANCEL;
}

// The help id is ignored, and the empty caption selects the default one.
int AfxMessageBox(const QString& text, UINT type, UINT)
{
    return ShowMessageBox(AfxGetMainWnd(), text, QString(), type);
}
