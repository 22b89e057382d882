#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CFEDataObject;
class CInfoStatic;
class Window;

// The "What's This?" of the data combos and data lists: a tooltip-like pop-up under the control's
// bottom-right corner with the description of every key in the control's text (keys separated by
// commas), one line each. It closes after ten seconds (the control's timer 101), when the control loses
// the focus, or when it is asked again.
class CKeyInfoPopup {
public:
    CKeyInfoPopup();
    ~CKeyInfoPopup();
    CKeyInfoPopup(const CKeyInfoPopup&) = delete;
    CKeyInfoPopup& operator=(const CKeyInfoPopup&) = delete;

    // One description per comma-separated piece of the text (blanks around it trimmed): the description
    // column of the first row whose key begins with the piece, ignoring case; three blanks for an empty
    // piece or one without a row.
    static QStringList Describe(const QString& text, CFEDataObject& data, int descriptionColumn);

    // Closes the pop-up that is open, gives the control the focus back and its text again (reselect),
    // and opens the pop-up with the descriptions of the text.
    void Show(Window& control, const QString& text, CFEDataObject& data, int descriptionColumn,
              const std::function<void(const QString&)>& reselect);
    // Kills the control's timer 101 and destroys the pop-up; nothing when none is open.
    void Close(Window& control);

    bool IsOpen() const;
    // The pop-up's window and text (null and empty when none is open).
    Window* GetWindow() const;
    QString GetText() const;

private:
    std::unique_ptr<CInfoStatic> m_pPopup;
};

// The context menu of the data-bound controls (IDR_CONTROL, "What's This?") at the screen point; its
// command goes to the control. From the keyboard (-1, -1): at the control's top left corner.
void ShowDescribeMenu(Window& control, POINT at);
