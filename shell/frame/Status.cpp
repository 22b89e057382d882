/*
 * Keeps a list of pane descriptions, m_items, and turns it into the status bar's panes, texts,
 * widths, colours and tooltips. A pane's position on the bar is its index in that list, which
 * drawing and hit testing rely on, so ApplyIndicators has to run after the list changes. The list
 * is built from the profile by LoadItems and written back by SaveItems. Painting goes from
 * DrawItem through ItemPieces, which looks up the current value and, for statistics, records it in
 * m_stats so that Direction can tell a recent rise from a fall.
 */
#include "shell/frame/Status.h"

#include "tables/CurrencyUserSettings.h"
#include "tables/ExchangeClock.h"
#include "tables/RegistryInfo.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/dialogs/UserCurrDlg.h"

#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"

#include <QEvent>

#include <algorithm>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

CStatus* g_pStatus = nullptr;

namespace {

const QString kStatusSection = QStringLiteral("Status");
const QString kVersion = QStringLiteral("1.3");
constexpr int kColorSeconds = 300;
constexpr int kBarBorder = 2;  // the bar's vertical border; the layer's bar keeps no other
constexpr int kPaneGap = 2;

StatusLineItem Fixed(const char* section, const char* name, const char* hint, UINT id)
{
    StatusLineItem item;
    item.section = QString::fromLatin1(section);
    item.name = QString::fromLatin1(name);
    item.hint = QString::fromLatin1(hint);
    item.paneId = id;
    return item;
}

// "section;name;prompt;hint[;flags]": false when the first three ';' are missing.
bool ParseItemLine(const QString& line, StatusLineItem* item)
{
    const QStringList parts = line.split(u';');
    // Three separators give four parts, so "a;b;c;" passes with an empty hint, which then becomes
    // the name "b".
    if (parts.size() < 4)
        return false;
    item->section = parts[0];
    item->name = parts[1];
    item->prompt = parts[2];
    item->flags = 1;
    if (parts.size() == 4) {
        item->hint = parts[3];
    } else {
        item->hint = parts[3];
        // What follows the fourth ';' must read as one number. "s;n;p;h;2" gives flags 3 (2 with
        // bit 0 added), while "s;n;p;h;2;x" leaves "2;x", which does not convert, and gives 1.
        const QString rest = parts.mid(4).join(u';');
        bool ok = false;
        const int flags = rest.trimmed().toInt(&ok);
        // Whatever the stored flags say, a stored line is a user item: without bit 0 it would be
        // neither drawn nor saved again.
        item->flags = (ok ? flags : 0) | 1;
    }
    if (item->hint.isEmpty())
        item->hint = item->name;
    return true;
}

// The counterpart of ParseItemLine. The flags are written only when bit 1 is set, because the
// parser adds bit 0 by itself and reads a line without flags as 1.
QString ItemLine(const StatusLineItem& item)
{
    QString line = item.section + u';' + item.name + u';' + item.prompt + u';' + item.hint;
    if (item.flags & 2)
        line += u';' + QString::number(item.flags);
    return line;
}

// The position after the n-th ';' (1-based), or -1.
qsizetype AfterSeparator(const QString& value, int n)
{
    // Starting at -1 makes the first search begin at 0. For "a;b;c" and n = 2 the separators are
    // at 1 and 3, and the result is 4.
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        at = value.indexOf(u';', at + 1);
        if (at < 0)
            return -1;
    }
    return at + 1;
}

// A statistics value "first;...;...;...;...;change": first + " (" + change + ") "; shorter values as they are.
QString StatisticsText(const QString& value)
{
    // For example "101.5;1;2;3;4;+0.5" becomes "101.5 (+0.5) ": the four fields in the middle are
    // dropped.
    const qsizetype rest = AfterSeparator(value, 5);
    if (rest < 0)
        return value;
    return value.left(value.indexOf(u';')) + QStringLiteral(" (") + value.mid(rest).trimmed() + QStringLiteral(") ");
}

bool IsDayVolume(const StatusLineItem& item)
{
    return item.section.contains(QLatin1String("list-")) && item.name == QLatin1String("day_volume");
}

bool IsStatistics(const StatusLineItem& item) { return item.section == QLatin1String("statistics"); }

}  // namespace

class CStatus::ToolTipFilter : public QObject {
public:
    explicit ToolTipFilter(CStatus& bar) : m_bar(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        auto* help = static_cast<QHelpEvent*>(event);
        QString hint;
        if (m_bar.OnToolHitTest(POINT{help->pos().x(), help->pos().y()}, &hint) < 0 || hint.isEmpty())
            QToolTip::hideText();
        else
            // The hint as it stands: no mnemonic prefix, no markup.
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<p style='white-space:pre'>%1</p>").arg(hint.toHtmlEscaped()),
                               qobject_cast<QWidget*>(watched));
        // The event ends here with or without a hint, so the widget's default tooltip handling
        // does not run.
        return true;
    }

private:
    CStatus& m_bar;
};

CStatus::CStatus()
{
    // The items exist before the window does; the panes appear only when ApplyIndicators runs on
    // the created bar.
    LoadItems();
    // A new user-defined currency code takes the old code's rate item off the line.
    SetUserCurrencyStatusHook([this](const QString& oldCode) { RemoveItem(QStringLiteral("currency rate"), oldCode); });
    MapMessage(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        // The colours of statistics age with the clock: draw the item panes again.
        if (id == kTimerId)
            Invalidate(FALSE);
        return 0;
    });
}

CStatus::~CStatus()
{
    if (g_pStatus == this)
        g_pStatus = nullptr;
    // The hook captured this object, so it must be gone before the bar is, or the next change of
    // currency code would call into a destroyed bar.
    SetUserCurrencyStatusHook({});
    if (m_pProgress && m_pProgress->GetSafeHwnd())
        m_pProgress->DestroyWindow();
    DestroyWindow();
}

int CStatus::OnCreate(CREATESTRUCT* cs)
{
    if (StatusBar::OnCreate(cs) == -1)
        return -1;
    // The client widget becomes the filter's parent and deletes it; m_pTipFilter does not own it.
    // The widget is there only after the base class's OnCreate has succeeded.
    m_pTipFilter = new ToolTipFilter(*this);
    m_pTipFilter->setParent(GetClientWidget());
    GetClientWidget()->installEventFilter(m_pTipFilter);
    GetClientWidget()->setMouseTracking(true);
    return 0;
}

// The order is fixed: message pane, connection, user items, time, date. ShowProgress and
// RepositionProgress take position 1 for the connection pane, and SetUserItems keeps the first two
// entries as a block.
bool CStatus::LoadItems()
{
    m_items.clear();
    m_items.push_back(Fixed("InternalName1", "InternalName2", "", 0));
    m_items.push_back(Fixed("login", "InternalName4", "Connection", kConnectionPane));
    bool ok = true;
    // Under any other stored version the user items are left out, and the result is still true.
    if (ReadProfileString(kStatusSection, QStringLiteral("Version")) == kVersion) {
        UINT next = kFirstItemPane;
        for (int i = 0; i < kMaxUserItems; ++i) {
            const QString line = ReadProfileString(kStatusSection, QStringLiteral("Control%1").arg(i), QStringLiteral("Fail"));
            // The first missing key ends the list, so the stored numbers must run from 0 without a
            // gap, as SaveItems writes them.
            if (line == QLatin1String("Fail"))
                break;
            StatusLineItem item;
            if (!ParseItemLine(line, &item)) {
                ok = false;  // a malformed line is skipped; the lines after it still count
                continue;
            }
            // Only accepted lines take an id, so ids stay consecutive. Ten items use 1085 to 1094,
            // which is exactly kFirstItemPane to kLastItemPane.
            item.paneId = next++;
            m_items.push_back(item);
        }
    }
    m_items.push_back(Fixed("InternalName5", "InternalName6", "", kTimePane));
    m_items.push_back(Fixed("InternalName7", "InternalName8", "", kDatePane));
    return ok;
}

bool CStatus::SaveItems()
{
    CProfileWriter& writer = GetProfileWriter();
    bool ok = writer.WriteProfileString(kStatusSection, QStringLiteral("Version"), kVersion);
    // All ten keys go first; otherwise a list that became shorter would leave old lines behind,
    // and LoadItems would read them again. The call stands before "&& ok" so that one failure does
    // not stop the remaining deletions and writes.
    for (int i = 0; i < kMaxUserItems; ++i)
        ok = writer.DeleteProfileKey(kStatusSection, QStringLiteral("Control%1").arg(i)) && ok;
    int n = 0;
    for (const StatusLineItem& item : m_items) {
        if (!(item.flags & 1))
            continue;
        ok = writer.WriteProfileString(kStatusSection, QStringLiteral("Control%1").arg(n++), ItemLine(item)) && ok;
    }
    return ok;
}

void CStatus::ApplyIndicators()
{
    std::vector<UINT> ids;
    for (StatusLineItem& item : m_items) {
        ids.push_back(item.paneId);
        // A zero width also makes the next SetItemWidth see a difference and set the pane again,
        // even for an unchanged text.
        item.width = 0;  // the panes start at their strings' widths again
    }
    SetIndicators(ids.data(), static_cast<int>(ids.size()));
    const int connection = CommandToIndex(kConnectionPane);
    // SetItemWidth gives the owner-draw style to user items only, so the connection pane gets it
    // here.
    SetPaneStyle(connection, GetPaneStyle(connection) | SBPS_OWNERDRAW);
    RepositionProgress();
}

const StatusLineItem* CStatus::FindItem(UINT paneId) const
{
    for (const StatusLineItem& item : m_items)
        if (item.paneId == paneId)
            return &item;
    return nullptr;
}

// The table set by SetInfoSource goes before the program's own. On false the output is left
// untouched, and the callers turn to UserCurrencyText.
bool CStatus::LookupValue(const StatusLineItem& item, QString* value) const
{
    const CInfoDataObject* info = m_pInfo ? m_pInfo : g_pInfoDataObject;
    if (!info)
        return false;
    CInfoItem row(item.section, item.name);
    if (!info->Find(row))
        return false;
    *value = row.item_value;
    return true;
}

bool CStatus::UserCurrencyText(const StatusLineItem& item, QString* text)
{
    if (!(item.flags & 2))
        return false;
    const UserCurrency currency = GetUserCurrency();
    // Without a currency code there is nothing to show. Otherwise prompt "My: ", rate "41.2" and
    // currency "XYZ" give "My: 41.2/XYZ".
    if (GetUserCurrencyCode().isEmpty())
        return false;
    *text = item.prompt + currency.rate + u'/' + GetUserCurrencyCurr();
    return true;
}

QString CStatus::GetItemText(UINT paneId)
{
    const StatusLineItem* item = FindItem(paneId);
    if (!item)
        return {};
    QString value;
    // A Registry row wins over the user-defined currency. For statistics this text ends in a blank
    // that the pieces drawn by ItemPieces do not have.
    if (LookupValue(*item, &value)) {
        if (IsStatistics(*item))
            value = StatisticsText(value);
        else if (IsDayVolume(*item))
            value = GroupDigits(value);
        return item->prompt + value;
    }
    QString text;
    if (UserCurrencyText(*item, &text))
        return text;
    return {};
}

void CStatus::SetItemWidth(const QString& text, UINT paneId, bool fit)
{
    auto at = std::find_if(m_items.begin(), m_items.end(), [&](const StatusLineItem& i) { return i.paneId == paneId; });
    if (at == m_items.end())
        return;
    const QFontMetrics metrics(GetWidget() ? GetWidget()->font() : QFont());
    const int width = metrics.horizontalAdvance(text) + 4;
    if (width != at->width) {
        at->width = width;
        // For a fixed pane the width is only remembered; the pane itself is not resized.
        if (at->flags & 1)
            SetPaneInfo(CommandToIndex(paneId), paneId, SBPS_OWNERDRAW, width);
        RepositionProgress();
    }
    if (!fit || !GetSafeHwnd())
        return;
    // An estimate of the room all panes need. With a border of 1 and panes of 300, 80 and 60 it is
    // 40 + 440 + 3 * 6 = 498; in a client area of 450 the excess is 48, and the message pane
    // shrinks to 252.
    int needed = 20 * kBarBorder;
    for (int i = 0; i < GetCount(); ++i) {
        UINT id = 0;
        UINT style = 0;
        int paneWidth = 0;
        GetPaneInfo(i, id, style, paneWidth);
        needed += paneWidth + 2 * (GetSystemMetrics(SM_CYBORDER) + kPaneGap);
    }
    const int excess = needed - GetClientRect().Width();
    if (excess > 0 && GetCount() > 0) {
        UINT id = 0;
        UINT style = 0;
        int paneWidth = 0;
        GetPaneInfo(0, id, style, paneWidth);
        // The message pane is left as it is when the excess would take its whole width.
        if (paneWidth - excess > 0)
            SetPaneInfo(0, id, style, paneWidth - excess);
    }
    Invalidate();
}

void CStatus::ShowProgress(int percent)
{
    if (!GetSafeHwnd())
        return;
    if (!m_pProgress) {
        RECT pane;
        GetItemRect(1, &pane);
        m_pProgress = std::make_unique<ProgressCtrl>();
        if (!m_pProgress->Create(WS_CHILD | WS_VISIBLE, pane, this, 100)) {
            // Dropping the control after a failed creation lets the next call try again.
            m_pProgress.reset();
            return;
        }
        // The five extra units make 0 percent show as a started bar, while 100 percent fills it.
        m_pProgress->SetRange(0, 105);
    }
    if (percent <= 100) {
        m_pProgress->SetPos(percent + 5);
        return;
    }
    m_pProgress->DestroyWindow();
    m_pProgress.reset();
}

void CStatus::RepositionProgress()
{
    if (!m_pProgress || !m_pProgress->GetSafeHwnd())
        return;
    RECT pane;
    GetItemRect(1, &pane);
    m_pProgress->MoveWindow(pane, FALSE);
}

void CStatus::RemoveItem(const QString& section, const QString& name)
{
    const auto at = std::find_if(m_items.begin(), m_items.end(),
                                 [&](const StatusLineItem& i) { return i.section == section && i.name == name; });
    if (at == m_items.end())
        return;
    m_items.erase(at);
    // Saving must come before loading, because LoadItems rebuilds the list from the profile and
    // would bring the erased item back. Reloading also renumbers the panes: with 1085, 1086 and
    // 1087, removing the second turns the third into 1086.
    SaveItems();
    LoadItems();
    if (GetSafeHwnd())
        ApplyIndicators();
}

void CStatus::SetConnectionText(const QString& text) { SetPaneText(CommandToIndex(kConnectionPane), text); }

std::vector<StatusLineItem> CStatus::UserItems() const
{
    std::vector<StatusLineItem> items;
    for (const StatusLineItem& item : m_items)
        if (item.flags & 1)
            items.push_back(item);
    return items;
}

// Replaces only the list in memory. The pane ids are taken as passed, and neither the profile nor
// the window follows until SaveItems and ApplyIndicators run.
void CStatus::SetUserItems(const std::vector<StatusLineItem>& userItems)
{
    std::vector<StatusLineItem> items(m_items.begin(), m_items.begin() + std::min<std::ptrdiff_t>(2, m_items.size()));
    for (const StatusLineItem& item : userItems)
        items.push_back(item);
    for (const StatusLineItem& item : m_items)
        if (item.paneId == kTimePane || item.paneId == kDatePane)
            items.push_back(item);
    m_items = std::move(items);
}

int CStatus::OnToolHitTest(POINT point, QString* hint) const
{
    // Both limits are needed, since the list can change before ApplyIndicators brings the panes
    // into line with it. Right and bottom edges are excluded, so a point on a shared edge belongs
    // to one pane.
    for (int i = 1; i < GetCount() && i < static_cast<int>(m_items.size()); ++i) {
        RECT pane;
        GetItemRect(i, &pane);
        if (point.x >= pane.left && point.x < pane.right && point.y >= pane.top && point.y < pane.bottom) {
            *hint = m_items[static_cast<std::size_t>(i)].hint;
            return i;
        }
    }
    return -1;
}

Moment CStatus::Now() const { return m_clock ? m_clock() : ExchangeClockNow(); }

// The pointer refers into m_stats and may dangle once UpdateStatEntry adds an entry, so update
// first and look up afterwards, as ItemPieces does.
const StatusStatEntry* CStatus::FindStatEntry(const QString& name) const
{
    for (const StatusStatEntry& entry : m_stats)
        if (entry.key == name)
            return &entry;
    return nullptr;
}

// Entries are keyed by item name alone. "101.5;1;2;3;4;-0.5" stores current 101.5 and change -0.5.
// A value with fewer than five separators, or with an empty change, leaves valid at 0.
void CStatus::UpdateStatEntry(const QString& name, const QString& value)
{
    StatusStatEntry parsed;
    parsed.key = name;
    const qsizetype rest = AfterSeparator(value, 5);
    if (rest >= 0) {
        parsed.valueText = value.left(value.indexOf(u';'));
        parsed.changeText = value.mid(rest).trimmed();
        if (!parsed.changeText.isEmpty()) {
            parsed.valid = 1;
            parsed.current = parsed.valueText.trimmed().toDouble();
            // The change carries its sign in front; an unsigned one is read whole.
            const QChar sign = parsed.changeText.front();
            const bool signedText = sign == u'+' || sign == u'-';
            parsed.change = (signedText ? parsed.changeText.mid(1) : parsed.changeText).trimmed().toDouble();
            if (sign == u'-')
                parsed.change = -parsed.change;
        }
    } else {
        parsed.valueText = value;
    }
    for (StatusStatEntry& entry : m_stats) {
        if (entry.key != name)
            continue;
        entry.valid = parsed.valid;
        entry.change = parsed.change;
        entry.valueText = parsed.valueText;
        entry.changeText = parsed.changeText;
        // Only a different number moves previous and the time. Going from 100 to 101 stores
        // previous 100 and starts the colour period; repaints at 101 do not start it again.
        if (parsed.current != entry.current) {
            entry.previous = entry.current;
            entry.time = Now();
            entry.current = parsed.current;
        }
        return;
    }
    // With previous equal to current, a value seen for the first time has no direction and stays
    // uncoloured until it changes.
    parsed.previous = parsed.current;
    parsed.time = Now();
    m_stats.push_back(parsed);
}

int CStatus::Direction(const StatusStatEntry& entry) const
{
    if (entry.previous == entry.current)
        return 0;
    // The age is measured on the exchange clock, or on the one given to SetClock. A change at
    // 10:00:00 still colours at 10:04:00 and no longer does at 10:06:00.
    if (CompareMomentWithOffset(Now(), entry.time, kMomentSeconds, kColorSeconds) > 0)
        return 0;
    return entry.previous > entry.current ? -1 : 1;
}

std::vector<StatusPiece> CStatus::ItemPieces(const StatusLineItem& item)
{
    QString value;
    if (LookupValue(item, &value)) {
        if (!IsStatistics(item))
            return {{item.prompt + (IsDayVolume(item) ? GroupDigits(value) : value), m_crNormal}};
        UpdateStatEntry(item.name, value);
        const StatusStatEntry* entry = FindStatEntry(item.name);
        if (!entry)
            return {};
        // A value without its change is shown as it stands, uncoloured.
        if (!entry->valid)
            return {{item.prompt + entry->valueText, m_crNormal}};
        // The two colours are independent. A value that just fell from 101 to 100.5 with a change
        // of +0.5 is drawn in the fall colour, its change in the rise colour; the first fades with
        // time, the second follows the sign as long as it lasts.
        const int direction = Direction(*entry);
        const COLORREF valueColor = direction > 0 ? m_crRise : direction < 0 ? m_crFall : m_crNormal;
        const COLORREF changeColor = entry->change > 0 ? m_crRise : entry->change < 0 ? m_crFall : m_crNormal;
        return {{item.prompt, m_crNormal},
                {entry->valueText, valueColor},
                {QStringLiteral(" ("), m_crNormal},
                {entry->changeText, changeColor},
                {QStringLiteral(")"), m_crNormal}};
    }
    QString text;
    if (UserCurrencyText(item, &text))
        return {{text, m_crNormal}};
    return {};
}

void CStatus::ConnectionColors(const QString& text, COLORREF* textColor, COLORREF* backColor)
{
    // The state is recognised by comparing with the localised strings, so the pane's text must
    // come from the same language. An empty string matches nothing, which keeps a blank pane in
    // the default colours.
    const auto is = [&](UINT id) {
        QString s;
        LoadLocalizedString(id, s);
        return !s.trimmed().isEmpty() && s.trimmed() == text.trimmed();
    };
    *textColor = 0x000000;
    *backColor = GetSysColor(COLOR_BTNFACE);
    if (is(244)) {
        *backColor = 0x00FFFF;  // RGB(255, 255, 0)
    } else if (is(245)) {
        *textColor = 0xFFFFFF;
        *backColor = 0x0000FF;  // RGB(255, 0, 0)
    }
}

bool CStatus::DrawItem(DRAWITEMSTRUCT* item)
{
    // The item id is the pane's position and is used directly as an index into m_items.
    if (!item || !item->hDC || item->itemID >= m_items.size())
        return false;
    const int index = static_cast<int>(item->itemID);
    const StatusLineItem pane = m_items[item->itemID];
    Dc dc(item->hDC);
    Font font;
    font.CreateFontIndirect(GetNonClientMetrics().lfStatusFont);
    const Font old = dc.SelectObject(font);
    RECT rect = item->rcItem;
    dc.SetBkMode(OPAQUE);
    if (pane.section == QLatin1String("login")) {
        const QString text = GetPaneText(index);
        COLORREF fore = 0;
        COLORREF back = 0;
        ConnectionColors(text, &fore, &back);
        dc.FillSolidRect(rect, back);
        dc.SetTextColor(fore);
        dc.SetBkColor(back);
        dc.DrawText(text, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        // The previous font goes back on both ways out, before the local font object is destroyed.
        dc.SelectObject(old);
        return true;
    }
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc.FillSolidRect(rect, face);
    dc.SetBkColor(face);
    const std::vector<StatusPiece> pieces = ItemPieces(pane);
    int total = 0;
    for (const StatusPiece& piece : pieces)
        total += dc.GetTextExtent(piece.text).cx;
    // Centres the pieces as one run: 60 wide in a pane of 100 starts 20 from the left. A run wider
    // than the pane starts at the left edge and is cut at the right.
    int x = rect.left + std::max(0, (rect.right - rect.left - total) / 2);
    for (const StatusPiece& piece : pieces) {
        const int w = dc.GetTextExtent(piece.text).cx;
        RECT r{x, rect.top, std::min<int>(x + w, rect.right), rect.bottom};
        dc.SetTextColor(piece.color);
        dc.DrawText(piece.text, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        x += w;
    }
    dc.SelectObject(old);
    return true;
}
