/*
 * Keeps an image number beside each combo box item: inserting picks the icon from the current
 * image list, and the number goes under an item role of its own. Replacing the list later leaves
 * the icons of existing items alone.
 */
#include "platform/ui/ComboBoxEx.h"

#include <QComboBox>

namespace {
constexpr int kImageRole = Qt::UserRole + 3;
}

BOOL ComboBoxEx::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("ComboBoxEx32"), QString(), style | WS_CHILD, rect, parent, id);
}

int ComboBoxEx::InsertItem(int index, const QString& text, int image, std::uintptr_t data)
{
    const QIcon icon = image >= 0 && static_cast<std::size_t>(image) < m_images.size() ? m_images[static_cast<std::size_t>(image)] : QIcon();
    const int at = InsertAt(index, text, icon);
    if (at >= 0) {
        SetItemData(at, data);
        // Stored as given, even when it lies outside the list and no icon is shown.
        Combo()->setItemData(at, image, kImageRole);
    }
    return at;
}

int ComboBoxEx::GetItemImage(int index) const
{
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return -1;
    const QVariant v = c->itemData(index, kImageRole);
    return v.isValid() ? v.toInt() : -1;
}
