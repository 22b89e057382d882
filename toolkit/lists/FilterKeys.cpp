/*
 * Turns a key pressed in a list into typing in the filter edit: CharOfKey maps the virtual key to
 * a character, the edit takes the focus, and press and release events are queued for its widget. A
 * key that maps to no character leaves the focus where it was.
 */
#include "toolkit/lists/FilterKeys.h"

#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kMaxRepeat = 64;

// The character of an unshifted (or shifted) key of the standard layout; null when the key is none of
// the keys a filtering list passes up.
QChar CharOfKey(UINT vk, bool shift)
{
    if (vk >= '0' && vk <= '9')
        return QChar(static_cast<char16_t>(vk));
    if (vk >= 'A' && vk <= 'Z')
        return shift ? QChar(static_cast<char16_t>(vk)) : QChar(static_cast<char16_t>(vk - 'A' + 'a'));
    // Keypad digits start at 96, so 101 gives '0' + 5, which is '5'.
    if (vk >= 96 && vk <= 105)
        return QChar(static_cast<char16_t>('0' + vk - 96));
    static constexpr char kPunctuation[] = ";=,-./`";       // 186..192
    static constexpr char kShiftedPunct[] = ":+<_>?~";
    // The key code indexes both strings, so their order must follow the codes: 188 - 186 is 2,
    // giving ',' or, with Shift, '<'.
    if (vk >= 186 && vk <= 192)
        return QLatin1Char((shift ? kShiftedPunct : kPunctuation)[vk - 186]);
    static constexpr char kBrackets[] = "[\\]'";            // 219..222
    static constexpr char kShiftedBrackets[] = "{|}\"";
    if (vk >= 219 && vk <= 222)
        return QLatin1Char((shift ? kShiftedBrackets : kBrackets)[vk - 219]);
    return {};
}

}  // namespace

void FocusFilterText(Window& strip, Window& edit)
{
    if (!strip.GetSafeHwnd() || !edit.GetSafeHwnd())
        return;
    strip.SetFocus();
    // Comes last, so that the edit and not the strip ends up with the focus.
    edit.SetFocus();
    // Selecting all leaves the caret at the end, in view.
    if (auto* line = qobject_cast<QLineEdit*>(edit.GetWidget()))
        line->selectAll();
}

LRESULT ForwardFilterKey(Window& edit, WPARAM key, LPARAM flags)
{
    QWidget* widget = edit.GetWidget();
    if (!widget)
        return 0;
    const QChar ch = CharOfKey(static_cast<UINT>(key), GetKeyState(VK_SHIFT) < 0);
    if (ch.isNull())
        return 0;
    edit.SetFocus();
    // The low word is the repeat count: 0 still types one character, and 500 is cut to 64.
    const int repeat = std::clamp(static_cast<int>(flags & 0xFFFF), 1, kMaxRepeat);
    const bool keypad = key >= 96 && key <= 105;
    // Qt names letter keys by their upper-case code: 'a' gives Qt::Key_A, while the event's text
    // stays lower case.
    const int qtKey = ch.toUpper().unicode();
    for (int i = 0; i < repeat; ++i) {
        // The event queue takes ownership and deletes the event, so every pass needs new ones.
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, qtKey,
                                                          keypad ? Qt::KeypadModifier : Qt::NoModifier, QString(ch)));
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, qtKey,
                                                          keypad ? Qt::KeypadModifier : Qt::NoModifier, QString(ch)));
    }
    return 0;
}
