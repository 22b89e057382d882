/*
 * Looks up the descriptions of the comma-separated keys in a control's text and shows them in a
 * small window beside the control. Show takes the descriptions first, then closes any earlier
 * pop-up, so that one object has at most one open, and finally starts a timer on the control. The
 * timer message goes to the control, whose handler has to call Close. The context menu function
 * stands alone and shares no state with the class.
 */
#include "toolkit/controls/KeyInfoPopup.h"

#include "toolkit/controls/InfoStatic.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/controls/TypeAhead.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Menu.h"
#include "tables/FEDataObject.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace {

const QString& NoDescription()
{
    static const QString blanks = QStringLiteral("   ");
    return blanks;
}

}  // namespace

CKeyInfoPopup::CKeyInfoPopup() = default;
CKeyInfoPopup::~CKeyInfoPopup() = default;

QStringList CKeyInfoPopup::Describe(const QString& text, CFEDataObject& data, int descriptionColumn)
{
    QStringList descriptions;
    const TableLock lock = data.LockRows();
    // Empty text still splits into one empty piece, so the result has at least one entry and Show
    // can take front(). "A1,,B2" gives three entries, the middle one blanks.
    for (const QString& raw : text.split(QLatin1Char(','))) {
        const QString piece = raw.trimmed();
        const int row = piece.isEmpty() ? -1 : data.FindByPrefix(piece, 0);
        QString description = NoDescription();
        // GetDisplayText is given no row, so the row must be selected first; when none is found or
        // selected, the blanks stay.
        if (row >= 0 && data.SelectItem(row))
            data.GetDisplayText(descriptionColumn, description);
        descriptions << description;
    }
    return descriptions;
}

void CKeyInfoPopup::Show(Window& control, const QString& text, CFEDataObject& data, int descriptionColumn,
                         const std::function<void(const QString&)>& reselect)
{
    const QStringList descriptions = Describe(text, data, descriptionColumn);
    Close(control);
    control.SetFocus();
    reselect(text);

    // As wide as the description with the most characters, one line per key, measured with the control's
    // font and with the pop-up's own (the wider wins, so that no description is cut).
    const QString* longest = &descriptions.front();
    for (const QString& d : descriptions) {
        if (d.size() > longest->size())
            longest = &d;
    }
    auto popup = std::make_unique<CInfoStatic>();
    RECT corner;
    control.GetWindowRect(&corner);
    // The one-pixel rectangle only fixes the place, since the size depends on the pop-up's font,
    // which is read after creation. On failure nothing is stored and no timer is started.
    if (!popup->Window::Create(QStringLiteral("STATIC"), QString(), WS_POPUP | WS_BORDER | SS_NOPREFIX,
                               RECT{corner.right, corner.bottom, corner.right + 1, corner.bottom + 1}, &control))
        return;
    int width = 0;
    int lineHeight = 0;
    for (const QFont& font : {control.GetFont(), popup->GetFont()}) {
        const QFontMetrics metrics(font);
        width = std::max(width, metrics.horizontalAdvance(*longest) + 10);
        lineHeight = std::max(lineHeight, metrics.height() + 1);
    }
    // With a font height of 16 in the taller font, three keys give 3 * 17 = 51 pixels.
    const int height = lineHeight * static_cast<int>(descriptions.size());
    // Topmost, no task bar entry, never takes the activation from the control.
    if (QWidget* widget = popup->GetWidget()) {
        widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus);
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setWordWrap(false);
            label->setFrameShape(QFrame::Box);
        }
        widget->setGeometry(corner.right, corner.bottom, width, height);
    }
    popup->SetWindowText(descriptions.join(QStringLiteral(",\n")));
    popup->ShowWindow(SW_SHOWNOACTIVATE);
    m_pPopup = std::move(popup);
    control.SetTimer(kInfoPopupTimer, kInfoPopupMs);
}

void CKeyInfoPopup::Close(Window& control)
{
    if (!m_pPopup)
        return;
    // The timer is stopped together with its pop-up, so that it cannot run on and cut short a
    // later one.
    control.KillTimer(kInfoPopupTimer);
    m_pPopup->DestroyWindow();
    m_pPopup.reset();
    control.UpdateWindow();
}

bool CKeyInfoPopup::IsOpen() const
{
    // A pop-up object whose window is already gone counts as closed, though Close still releases
    // it.
    return m_pPopup && m_pPopup->GetSafeHwnd();
}

Window* CKeyInfoPopup::GetWindow() const
{
    return IsOpen() ? m_pPopup.get() : nullptr;
}

QString CKeyInfoPopup::GetText() const
{
    return IsOpen() ? m_pPopup->GetWindowText() : QString();
}

void ShowDescribeMenu(Window& control, POINT at)
{
    Menu menu;
    if (!menu.LoadMenu(IDR_CONTROL))
        return;
    LocalizeMenu(IDR_CONTROL, menu);
    Menu popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    if (at.x == -1 && at.y == -1) {
        at = POINT{0, 0};
        control.ClientToScreen(&at);
    }
    popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, &control);
}
