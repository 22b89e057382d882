#pragma once

#include "toolkit/localisation/LocalizedDialog.h"
#include "toolkit/lists/MyCheckList.h"

#include <QString>

#include <vector>

// The modal Column Settings dialog (6132) that a header window opens from its column menu: every column
// of the list, shown ones first, with whether it is shown, its place, its width in characters (or best
// fit) and its alignment. The header adds the items and the width of a character before it runs the
// dialog and reads the items back after OK; the dialog itself saves nothing, and after Cancel the items
// are those added. A fixed item stays shown and in its place, and no other item moves across it.
class CColSettingsDlg : public CLocalizedDialog {
public:
    explicit CColSettingsDlg(Window* parent = nullptr);

    // width in pixels, -1 for best fit; alignment 0 left, 1 centre, 2 right.
    void AddItem(const QString& name, const QString& caption, bool checked, int width, int alignment, bool fixed);
    // False for an index out of range.
    bool GetItem(int index, QString& name, QString& caption, bool& checked, int& width, int& alignment) const;
    // Pixels per character (the list font's average character width); 1 until set, never less.
    void SetCharUnit(int pixels);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnOK() override;

private:
    struct Item {
        QString name;
        QString caption;
        bool checked = false;
        bool fixed = false;
        int width = -1;
        int alignment = 0;
    };

    void LoadItem(int index);
    // Reads the controls into the current item; false (the current item selected again) while the width
    // is not valid.
    bool StoreCurrentItem();
    void OnSelChange();
    void ShowSelected(bool show);
    void MoveSelected(int step);
    void EnableMoveButtons();
    void EnableControl(int id, bool enable);

    std::vector<Item> m_items;
    std::vector<Item> m_edited;  // the items while the dialog runs, in list order
    int m_charUnit = 1;
    double m_widthChars = 0;
    int m_widthMode = 0;
    int m_alignment = 0;
    int m_currentIndex = -1;
    CMyCheckList m_list;
};
