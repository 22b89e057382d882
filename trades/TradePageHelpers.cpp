/*
 * Gives the trade pages their small shared window services: drawn button pictures, a search
 * through the window tree, the favourites dialog with focus restored, a bounded wait for a list,
 * and the handover of a firm to the chat window. The functions keep no state of their own; each
 * works on the window or list it is given.
 */
#include "trades/TradePageHelpers.h"

#include "toolkit/ShellServices.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "news/resources/ChatSymbols.h"

#include "link/XHandle.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/FEDataObject.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>

QImage TradePicture(int which)
{
    // RGB32 has no transparency, so the grey fill is the visible background. Any value of which
    // other than 1 gets the two triangles.
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (which) {
    case 1:
        p.setBrush(QColor(0x00, 0x80, 0x00));
        p.drawPolygon(QPolygon({QPoint(6, 1), QPoint(11, 7), QPoint(8, 7), QPoint(8, 11), QPoint(4, 11),
                                QPoint(4, 7), QPoint(1, 7)}));
        break;
    default:
        p.setBrush(QColor(0x40, 0x40, 0x40));
        p.drawPolygon(QPolygon({QPoint(6, 0), QPoint(10, 5), QPoint(2, 5)}));
        p.drawPolygon(QPolygon({QPoint(2, 7), QPoint(10, 7), QPoint(6, 12)}));
        break;
    }
    return image;
}

// The descendant window of the id, depth first; null when none.
Window* TradeFindDescendant(Window* root, int id)
{
    if (!root)
        return nullptr;
    // Each child is tested before its own descendants, and those before the next sibling, so a
    // nested match in the first child wins over a direct match in the second.
    for (Window* child : root->GetChildren()) {
        if (child->GetDlgCtrlID() == id)
            return child;
        if (Window* found = TradeFindDescendant(child, id))
            return found;
    }
    return nullptr;
}

QString TradeString(int id)
{
    QString text;
    LoadLocalizedString(static_cast<UINT>(id), text);
    return text;
}


bool TradeControlEnabled(const Window& page, int id)
{
    Window* control = page.GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

bool TradeChooseFavourite(Window& page, int kind, int buttonId, QString& chosen)
{
    if (!TradeControlEnabled(page, buttonId))
        return false;
    // The focus is kept as a handle and looked up again after the dialog, because the window may
    // no longer exist by then.
    const Hwnd focus = Window::GetFocus() ? Window::GetFocus()->GetSafeHwnd() : Hwnd{};
    const bool taken = GetShellServices().RunFavorites(kind, &page, &chosen);
    if (Window* w = Window::FromHandle(focus))
        w->SetFocus();
    return taken;
}

void TradeWaitForList(CFEDataObject& list, std::uint32_t milliseconds)
{
    // The stream's thread takes the registry lock too, so waiting here with the lock held would
    // stall the work being waited for.
    if (TableLock::HeldByThisThread())
        return;
    try {
        list.WaitSynchronized(milliseconds);
    } catch (const XHandle&) {
        // A list that cannot be waited for is left as it is.
    }
}

void TradeCallContra(Window& page, const QString& contra)
{
    // SendMessage returns only after the parent has handled the command, so a chat window opened
    // by it can be found by the search below.
    if (Window* parent = page.GetParent())
        parent->SendMessage(WM_COMMAND, ID_WINDOW_COMMUNICATIONS);
    Window* root = page.GetTopLevelParent();
    Window* chat = TradeFindDescendant(root ? root : &page, IDD_CHAT);
    if (!chat)
        return;
    chat->UpdateWindow();
    // The chat page reads the firm after this page may be gone: it gets its own copy.
    PostOwned(chat->GetSafeHwnd(), WM_FE_CONTENTCHANGED, 0, std::make_unique<QString>(contra));
}
