#pragma once

#include "platform/ui/WinDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractItemView;
class QToolButton;

// The Qt widgets behind the standard controls where a plain Qt widget does not carry the control's
// behaviour. Private to the window layer's control classes.

// Sends CBN_DROPDOWN and CBN_CLOSEUP around its list. Its drop-down list is made when first used, also
// when the box's font changes before (Qt makes the list on every font change only to hand it the font;
// a list made later is handed the box's font when it first drops down).
class ComboWidget final : public QComboBox {
public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}
    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    // The closed box's height in its font: sizeHint's height, measured without keeping a size hint.
    int ClosedHeight() const;
    // The closed height a box of plain texts has in the font, the box's own font left alone.
    int ClosedHeightIn(const QFont& font) const;
    // Whether the drop-down list has been made.
    bool HasListPopup() const;
    // Called with the list just before it first drops down.
    void WhenListMade(std::function<void(QAbstractItemView*)> made) { m_listMade.push_back(std::move(made)); }

protected:
    void changeEvent(QEvent* event) override;

private:
    // Set once Qt keeps a size hint: a font change must then go through Qt to forget it.
    mutable bool m_bHintKept = false;
    // Set when a font change skipped the list: it takes the box's font when it first drops down.
    bool m_bListFontOwed = false;
    std::vector<std::function<void(QAbstractItemView*)>> m_listMade;
};

// Date and time with an optional "none" check in front (DTS_SHOWNONE).
class DateTimeWidget final : public QWidget {
public:
    DateTimeWidget(DWORD style, QWidget* parent);
    QCheckBox* check = nullptr;  // null without DTS_SHOWNONE
    QDateTimeEdit* edit = nullptr;
    bool IsNone() const { return check && !check->isChecked(); }
    void SetNone(bool none);

protected:
    // The focus entering the edit or the "none" box tells the parent NM_SETFOCUS.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Up and down arrows that step a position in a range (msctls_updown32).
class SpinWidget final : public QWidget {
public:
    SpinWidget(DWORD style, QWidget* parent);
    int lower = 0;
    int upper = 100;
    int pos = 0;
    DWORD style;
    void Step(int delta);

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

// Tabs that ask before they change (TCN_SELCHANGING) and may be owner drawn.
class TabBarWidget final : public QTabBar {
public:
    TabBarWidget(bool ownerDraw, QWidget* parent);
    bool ownerDraw;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool AllowChange();
};

// SysTabControl32: a tab bar at the top (or bottom, TCS_BOTTOM) over a framed display area.
class TabControlWidget final : public QWidget {
public:
    TabControlWidget(DWORD style, QWidget* parent);
    TabBarWidget* bar;
    bool bottom;
    QRect DisplayRect() const;
    // Gives the tab row the height its tabs and font need now.
    void LayoutBar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Owner-drawn items of list and combo boxes: WM_DRAWITEM to the owner, Qt's drawing otherwise.
class OwnerDrawDelegate final : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(QWidget* control, UINT controlType);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QWidget* m_control;
    UINT m_type;
};

inline constexpr int kItemDataRole = Qt::UserRole + 1;
inline constexpr int kPreviousCheckRole = Qt::UserRole + 2;
// A list view item's image in its list's image list; absent for none.
inline constexpr int kItemImageRole = Qt::UserRole + 4;
// The object name of a list view's list-mode view (LVS_LIST).
inline constexpr char kListModeFaceName[] = "vantorListModeFace";
