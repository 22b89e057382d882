#pragma once

#include "platform/ui/ComboBox.h"

#include <QIcon>

#include <vector>

// A combo box with an image before each item ("ComboBoxEx32"); the images come from an image list.
class ComboBoxEx : public ComboBox {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    void SetImageList(std::vector<QIcon> images) { m_images = std::move(images); }
    // image: index into the image list, -1 for none. Returns the index of the new item.
    int InsertItem(int index, const QString& text, int image, std::uintptr_t data = 0);
    int DeleteItem(int index) { return DeleteString(index); }
    int GetItemImage(int index) const;

private:
    std::vector<QIcon> m_images;
};
