/*
 * Lets the user drag selected items within a list box or to another one, with a mark showing where
 * a drop would insert. A filter on the list's viewport turns mouse events into the list's own
 * handlers, which decide what the underlying list box gets to see. A move with the button down
 * starts DragSelection, which blocks until the drop; the receiving list meanwhile gets the
 * OnListDrag calls and OnListDrop. The source tags its dragged items beforehand and afterwards
 * deletes or restores them by that tag.
 */
#include "shell/panes/DragDropListBox.h"

#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/SysColors.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <array>

namespace {

// The insertion arrow (IDB_LISTARROW) as authored: 'o' its face, '#' its outline, ' ' the key colour; it
// points left, into the list, at the right end of the line and is mirrored at the left end.
constexpr std::array<const char*, 9> kListArrow = {
    "     #", "    ##", "   #o#", "  #oo#", " #ooo#", "  #oo#", "   #o#", "    ##", "     #",
};

bool LoadListArrow(CTransBmp& arrow)
{
    // The size has to match kListArrow, nine rows of six characters, because both loops index the
    // art by the image's width and height.
    QImage image(6, 9, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = kListArrow[static_cast<std::size_t>(y)][x];
            image.setPixel(x, y, c == '#' ? qRgb(0, 0, 0) : c == 'o' ? qRgb(255, 0, 0) : qRgb(255, 0, 255));
        }
    return arrow.LoadFromImage(image);
}

}  // namespace

// The insertion mark, painted over the dialog (above the lists): a one-pixel line in an 8 x 8 monochrome
// pattern, red on the colour the dialog showed at the line's left end, with the arrow at both ends.
class InsertMarkOverlay : public QWidget {
public:
    InsertMarkOverlay(QWidget* parent, const CTransBmp& arrow) : QWidget(parent), m_arrow(arrow)
    {
        // The overlay covers the whole dialog, so without this it would take the mouse events
        // meant for the controls below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void Place(const QRect& line, COLORREF background)
    {
        m_line = line;
        m_background = background;
        // Filling the parent makes both coordinate systems the same, so paintEvent can use the
        // line as it was given.
        setGeometry(parentWidget()->rect());
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Dc dc(&painter);
        static constexpr WORD kPattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        Bitmap pattern;
        pattern.CreateBitmap(8, 8, 1, 1, kPattern);
        Brush brush;
        brush.CreatePatternBrush(pattern);
        dc.SetTextColor(RGB(255, 0, 0));
        dc.SetBkColor(m_background);
        // QRect::right() is the last pixel inside, while a RECT ends one past it: a line from 10
        // with width 100 has right() 109 and fills 10 to 110.
        dc.FillRect(RECT{m_line.left(), m_line.top(), m_line.right() + 1, m_line.top() + 1}, brush);
        // Puts the arrow's tip on the line: with height 9 and the line at 50, the arrow starts at
        // 46 and its middle row falls on 50.
        const int y = m_line.top() - m_arrow.GetHeight() / 2;
        DrawTransparentBitmap(dc, m_arrow, m_line.right() + 1, y, false, false);
        DrawTransparentBitmap(dc, m_arrow, m_line.left() - m_arrow.GetWidth(), y, true, false);
    }

private:
    // Refers to the list's own bitmap, so the overlay must be gone before the list is; the list's
    // destructor deletes it first.
    const CTransBmp& m_arrow;
    QRect m_line;
    COLORREF m_background = 0;
};

// The viewport's mouse events, where a list box is clicked, become the list's own mouse messages; the list
// decides whether the list box's handling runs (PassToList).
class ListMouseSurface : public QObject {
public:
    ListMouseSurface(CDragDropListBox* list, QObject* parent) : QObject(parent), m_list(list), m_self(list->GetSafeHwnd())
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Events that PassToList or the replayed click send to the viewport come through here
        // again; m_bPassing lets them reach the list box instead of looping. The handle check
        // leaves events alone once the window no longer belongs to this list.
        if (Window::FromHandle(m_self) != m_list || m_list->m_bPassing)
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move reports no button of its own, so the left-button test applies to presses and
        // releases alone.
        if (type != QEvent::MouseMove && mouse->button() != Qt::LeftButton)
            return false;
        QWidget* viewport = static_cast<QWidget*>(parent());
        const QPoint at = viewport->mapTo(m_list->GetWidget(), mouse->position().toPoint());
        const POINT point{at.x(), at.y()};
        const Qt::KeyboardModifiers modifiers = mouse->modifiers();
        const UINT flags = ((mouse->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0u) |
                           ((modifiers & Qt::ShiftModifier) ? MK_SHIFT : 0u) | ((modifiers & Qt::ControlModifier) ? MK_CONTROL : 0u);
        // The pointer is valid for this one event. PassToList copies from it, and clearing
        // m_bPassed allows one pass per event.
        m_list->m_pCurrent = mouse;
        m_list->m_bPassed = false;
        if (type == QEvent::MouseButtonPress)
            m_list->OnLButtonDown(flags, point);
        else if (type == QEvent::MouseButtonRelease)
            m_list->OnLButtonUp(flags, point);
        else
            m_list->OnMouseMove(flags, point);
        if (Window::FromHandle(m_self) == m_list)
            m_list->m_pCurrent = nullptr;
        // Consumed here in every case: the list box sees the event if a handler called PassToList,
        // otherwise not at all.
        event->accept();
        return true;
    }

private:
    CDragDropListBox* m_list;
    Hwnd m_self;
};

CDragDropListBox::CDragDropListBox(int mode) : m_dropTarget(*this), m_nMode(mode) {}

CDragDropListBox::~CDragDropListBox()
{
    delete m_overlay.data();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDragDropListBox::Attach(UINT id, Window* dialog, Owner* owner)
{
    if (!SubclassDlgItem(id, dialog))
        return FALSE;
    m_pOwner = owner;
    QListWidget* list = List();
    if (!list)
        return FALSE;
    // The viewport owns the filter and is also what the filter reads back through parent(), so it
    // must be the parent given here.
    list->viewport()->installEventFilter(new ListMouseSurface(this, list->viewport()));
    m_dropTarget.Register(list);
    if (LoadListArrow(m_arrow)) {
        m_nArrowWidth = m_arrow.GetWidth();
        m_nArrowHeight = m_arrow.GetHeight();
    }
    return TRUE;
}

const QWidget* CDragDropListBox::GetMarkOverlay() const
{
    return m_overlay && m_overlay->isVisible() ? m_overlay.data() : nullptr;
}

QRect CDragDropListBox::GetItemRect(int index) const
{
    QListWidget* list = List();
    if (!list || index < 0 || index >= list->count())
        return {};
    const QRect r = list->visualItemRect(list->item(index));
    // visualItemRect works in viewport coordinates; the mapping adds the list's frame, so callers
    // get a rectangle relative to the list widget.
    return QRect(list->viewport()->mapTo(list, r.topLeft()), r.size());
}

void CDragDropListBox::PassToList()
{
    QListWidget* list = List();
    if (!list || !m_pCurrent || m_bPassed)
        return;
    m_bPassed = true;
    // A fresh copy is sent because the original is still being delivered and the filter will
    // consume it.
    QMouseEvent copy(m_pCurrent->type(), m_pCurrent->position(), m_pCurrent->scenePosition(),
                     m_pCurrent->globalPosition(), m_pCurrent->button(), m_pCurrent->buttons(), m_pCurrent->modifiers(),
                     m_pCurrent->pointingDevice());
    m_bPassing = true;
    QCoreApplication::sendEvent(list->viewport(), &copy);
    m_bPassing = false;
}

// Returns -1 for a point on the scroll bar, on the frame or below the last item, as well as
// without a list.
int CDragDropListBox::ItemAtPoint(POINT point) const
{
    QListWidget* list = List();
    if (!list)
        return -1;
    const QPoint at = list->viewport()->mapFrom(list, QPoint(point.x, point.y));
    if (!list->viewport()->rect().contains(at))
        return -1;
    QListWidgetItem* item = list->itemAt(at);
    return item ? list->row(item) : -1;
}

void CDragDropListBox::OnLButtonDown(UINT, POINT point)
{
    // A press on empty space is not passed on, so it leaves the selection as it was.
    const int item = ItemAtPoint(point);
    if (item < 0)
        return;
    if (GetSel(item) > 0) {
        // Held back: a multiple selection stays for a drag; the release replays the click.
        m_bHeldClick = true;
        m_heldModifiers = m_pCurrent ? m_pCurrent->modifiers() : Qt::KeyboardModifiers();
        // Kept in viewport coordinates because the replayed press is sent straight to the
        // viewport.
        m_heldAt = List()->viewport()->mapFrom(List(), QPoint(point.x, point.y));
        return;
    }
    PassToList();
}

void CDragDropListBox::OnLButtonUp(UINT, POINT)
{
    QListWidget* list = List();
    // The list box must get the held press before the real release that PassToList sends below.
    // The press carries the modifiers saved at the time, so a Ctrl or Shift click still acts as
    // one even if the key has since been let go.
    if (m_bHeldClick && list) {
        m_bHeldClick = false;
        QWidget* viewport = list->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(m_heldAt), viewport->mapToGlobal(QPointF(m_heldAt)),
                          Qt::LeftButton, Qt::LeftButton, m_heldModifiers);
        m_bPassing = true;
        QCoreApplication::sendEvent(viewport, &press);
        m_bPassing = false;
    }
    PassToList();
}

void CDragDropListBox::OnMouseMove(UINT flags, POINT)
{
    // While a click is held back the list box has not seen the press: its own handling of a move with the
    // button down would redo the selection from an old press, so the move is not passed then.
    if (!m_bHeldClick)
        PassToList();
    // DoDragDrop does not return until the drag ends; m_bDragSource keeps moves arriving meanwhile
    // from starting a second one.
    if ((flags & MK_LBUTTON) && !m_bDragSource && GetSelCount() > 0)
        DragSelection();
    m_bHeldClick = false;
}

// Tagging the items, rather than remembering their indices, keeps them findable when a drop into
// this same list shifts them. With A B C D and B dropped at the end, the list is briefly A B C D
// B; the tagged B at 1 is then deleted, leaving A C D B.
void CDragDropListBox::DragSelection()
{
    std::vector<TabOrderEntry> records;
    for (const int index : GetSelItems()) {
        records.push_back({GetText(index), static_cast<std::int32_t>(GetItemData(index)), 0});
        SetItemData(index, kDraggedItemMark);
    }
    // The window can be destroyed while the drag runs, so the handle is kept to check afterwards
    // that this list still exists.
    const Hwnd self = m_hWnd;
    m_bDragSource = true;
    DataSource source;
    DROPEFFECT effect = DROPEFFECT_NONE;
    if (MakeTabOrderSource(records, source))
        effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, GetWidget());
    if (Window::FromHandle(self) != this)
        return;
    if (effect == DROPEFFECT_MOVE) {
        // Goes from the end, since each deletion moves the later items down by one.
        for (int i = GetCount() - 1; i >= 0; --i)
            if (GetItemData(i) == kDraggedItemMark)
                DeleteString(i);
    } else {
        for (int i = 0; i < GetCount(); ++i) {
            if (GetItemData(i) != kDraggedItemMark)
                continue;
            const QString text = GetText(i);
            for (const TabOrderEntry& r : records)
                if (r.text == text) {
                    SetItemData(i, static_cast<std::uintptr_t>(r.key));
                    break;
                }
        }
    }
    // After a drop into this same list the owner has already been told once, with the tagged
    // originals still present; this call comes when the contents are final.
    if (m_pOwner)
        m_pOwner->OnListItemsChanged();
    m_bDragSource = false;
}

// Gives the index to insert before: the row under the point, or the item count below the last
// item, so 3 in a list of three. A point outside the viewport gives 0, except that one on the
// vertical scroll bar counts as the row beside it.
int CDragDropListBox::HitTestDropIndex(POINT point)
{
    QListWidget* list = List();
    if (!list)
        return 0;
    QWidget* viewport = list->viewport();
    QPoint at = viewport->mapFrom(list, QPoint(point.x, point.y));
    if (QScrollBar* bar = list->verticalScrollBar(); bar && bar->isVisible()) {
        const QRect onList(bar->mapTo(list, QPoint(0, 0)), bar->size());
        if (onList.contains(point.x, point.y))
            at.setX(viewport->width() - 1);
    }
    const int count = list->count();
    int index = 0;
    if (viewport->rect().contains(at)) {
        if (QListWidgetItem* item = list->itemAt(at))
            index = list->row(item);
        else if (count == 0 || at.y() > list->visualItemRect(list->item(count - 1)).bottom())
            index = count;
    }
    // Hovering over the top visible row starts scrolling up, unless that row is already item 0.
    // The timer then runs until the top is reached, the drag leaves or drops, or the window is
    // destroyed.
    if (index < count && index != 0 && index == GetTopIndex() && !m_bTimer) {
        SetTimer(kListScrollTimer, kListScrollInterval);
        m_bTimer = true;
    }
    return index;
}

void CDragDropListBox::StopScrollTimer()
{
    if (m_bTimer && m_hWnd)
        KillTimer(kListScrollTimer);
    m_bTimer = false;
}

void CDragDropListBox::OnTimer(UINT_PTR id)
{
    if (id != kListScrollTimer) {
        ListBox::OnTimer(id);
        return;
    }
    const int top = GetTopIndex();
    if (top <= 0) {
        StopScrollTimer();
        return;
    }
    // Scroll before drawing, because the mark's position is read from where the item is now shown.
    SetTopIndex(top - 1);
    DrawInsertMark(top - 1);
    if (top - 1 == 0)
        StopScrollTimer();
}

void CDragDropListBox::OnDestroy()
{
    StopScrollTimer();
    EraseInsertMark();
    m_dropTarget.Revoke();
    ListBox::OnDestroy();
}

// Relies on ascending indices: 2, 3, 4 give 4 - 2 + 1 = 3, the number selected, so they form a
// block; 2 and 4 give 3 against 2 and do not. Both outputs stay untouched when nothing is
// selected.
bool CDragDropListBox::SelectedBlock(int& first, int& last) const
{
    const std::vector<int> selected = GetSelItems();
    if (selected.empty())
        return false;
    first = selected.front();
    last = selected.back();
    return last - first + 1 == static_cast<int>(selected.size());
}

// The result is in viewport coordinates; an index equal to the count gives the row just under the
// last item. The caller must have checked that the list exists.
int CDragDropListBox::MarkY(int index) const
{
    QListWidget* list = List();
    const int count = list->count();
    if (count == 0)
        return 0;
    if (index < count)
        return list->visualItemRect(list->item(index)).top();
    return list->visualItemRect(list->item(count - 1)).bottom() + 1;
}

void CDragDropListBox::DrawInsertMark(int index)
{
    // A sorted list picks the place itself, so there is no position to show; an unchanged index
    // needs no repaint.
    if (m_nMode == kSorted || index == m_nInsertMark)
        return;
    // For a selected block 2 to 3, dropping at 2, 3 or 4 keeps the order, while 1 or 5 moves it.
    int first = 0;
    int last = 0;
    // A drop there would move nothing: the mark stays as it is.
    if (m_bDragSource && SelectedBlock(first, last) && index >= first && index <= last + 1)
        return;
    QListWidget* list = List();
    Window* dialog = GetParent();
    if (!list || !dialog || !dialog->GetClientWidget())
        return;
    // The old mark has to be hidden before the grab below, or its own pixels could be sampled as
    // the background.
    EraseInsertMark();
    QWidget* surface = dialog->GetClientWidget();
    QWidget* viewport = list->viewport();
    const QPoint left = viewport->mapTo(surface, QPoint(0, MarkY(index)));
    const QRect line(left, QSize(viewport->width(), 1));
    const QImage under = surface->grab(QRect(left, QSize(1, 1))).toImage();
    const COLORREF background = under.isNull() ? GetSysColor(COLOR_BTNFACE) : ToColorRef(QColor(under.pixel(0, 0)));
    if (!m_overlay)
        m_overlay = new InsertMarkOverlay(surface, m_arrow);
    m_overlay->Place(line, background);
    m_markLine = line;
    // Set last, since EraseInsertMark above resets it to -1.
    m_nInsertMark = index;
}

void CDragDropListBox::EraseInsertMark()
{
    m_nInsertMark = -1;
    m_markLine = QRect();
    if (m_overlay)
        m_overlay->hide();
}

void CDragDropListBox::OnListDragEnter(POINT point)
{
    // No drop index is -1, so the first mark of a drag is not skipped as unchanged.
    m_nInsertMark = -1;
    DrawInsertMark(HitTestDropIndex(point));
}

void CDragDropListBox::OnListDragOver(POINT point)
{
    DrawInsertMark(HitTestDropIndex(point));
}

void CDragDropListBox::OnListDragLeave()
{
    EraseInsertMark();
    StopScrollTimer();
}

void CDragDropListBox::OnListDrop(const std::vector<TabOrderEntry>& records, POINT point)
{
    EraseInsertMark();
    // The hit test can itself start the scroll timer, which is why the timer is stopped after it
    // and not before.
    int index = HitTestDropIndex(point);
    StopScrollTimer();
    // Index -1 addresses all items, so just the dropped ones end up selected.
    SetSel(-1, FALSE);
    for (const TabOrderEntry& r : records) {
        // Advancing the index keeps the records in their order: three dropped at 2 land at 2, 3
        // and 4. In sorted mode AddString reports where each one went.
        const int at = m_nMode == kSorted ? AddString(r.text) : InsertString(index++, r.text);
        SetItemData(at, static_cast<std::uintptr_t>(r.key));
        SetSel(at, TRUE);
    }
    if (m_pOwner)
        m_pOwner->OnListItemsChanged();
}

bool CDragDropListBox::AcceptsRecords(const std::vector<TabOrderEntry>& records) const
{
    return !m_pOwner || m_pOwner->AcceptsDroppedRecords(records);
}
