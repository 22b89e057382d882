/*
 * Keeps an edit's text a valid, formatted decimal by re-forming it after each update. Typed
 * characters pass the filter in OnChar; then EN_UPDATE, reflected to the control, runs Reformat,
 * which shows either the converter's formatted text or m_strLast, the last accepted one. Menu
 * commands are sent to the edit as messages, so pasted text skips OnChar but meets the same check.
 * SetValue also passes through Reformat. The digit limits live in the converter, while the
 * target's own counts are kept beside it to cap later requests.
 */
#include "toolkit/controls/BcdEdit.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr UINT kRestoreNotification = 111;

// Edits of one line: the digit count of the target before the point.
int IntegerDigitsOf(BcdFormat format)
{
    // Never below 0, because ClampToTarget reads a negative count as unknown. A format of 12
    // digits with 4 decimals gives 8.
    return BcdDigits(format) > BcdDecimals(format) ? BcdDigits(format) - BcdDecimals(format) : 0;
}

// The smaller of a limit and the target's (below 0: the target's; -1 when both are unknown).
int ClampToTarget(int wanted, int target)
{
    if (wanted < 0)
        return target;
    if (target < 0)
        return wanted;
    return std::min(wanted, target);
}

}  // namespace

CBcdEdit::CBcdEdit() : m_pConverter(std::make_unique<CConverter>())
{
    MapHandlers();
}

CBcdEdit::CBcdEdit(BcdFormat format)
    : m_pConverter(std::make_unique<CConverter>()), m_nFormatFraction(BcdDecimals(format)),
      m_nFormatInteger(IntegerDigitsOf(format))
{
    m_pConverter->SetMaxFractionDigits(m_nFormatFraction);
    m_pConverter->SetMaxIntegerDigits(m_nFormatInteger);
    // A signed format's top digit holds the sign as well: its largest value is below 8 in that place, so
    // the digit count alone would let a value through that the order's field cannot hold.
    if (IsBcdSigned(format)) {
        std::vector<std::uint8_t> largest(static_cast<std::size_t>(BcdByteCount(format)), 0);
        SetBcdMax(largest.data(), format);
        std::vector<char> text(static_cast<std::size_t>(BcdTextCapacity(format)) + 1, '\0');
        BcdToTextA(text.data(), largest.data(), format);
        m_pConverter->SetUpperLimit2(QString::fromLatin1(text.data()));
    }
    MapHandlers();
}

CBcdEdit::~CBcdEdit() = default;

void CBcdEdit::MapHandlers()
{
    MapReflectCommand(EN_UPDATE, [this] {
        Reformat();
        return true;
    });
    MapCommand(ID_NEWITEM, [this] {
        // Shaped like a control's own notification: control id in the low word, code in the high
        // word, the edit's handle as the other parameter.
        if (Window* parent = GetParent(); parent && parent->GetSafeHwnd())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kRestoreNotification), m_hWnd.ToParam());
    });
    MapCommand(ID_UNDO, [this] { SendMessage(EM_UNDO); });
    MapCommand(ID_CUT, [this] { SendMessage(WM_CUT); });
    MapCommand(ID_COPY, [this] { SendMessage(WM_COPY); });
    MapCommand(ID_PASTE, [this] { SendMessage(WM_PASTE); });
    MapCommand(ID_DELETE, [this] { SendMessage(WM_CLEAR); });
    MapCommand(ID_SELECTALL, [this] { SetSel(0, -1); });
}

void CBcdEdit::SetConverter(std::unique_ptr<CConverter> converter)
{
    // The new converter keeps the limits it came with; the target's counts reach it only through a
    // later call that sets digit limits or precision.
    m_pConverter = std::move(converter);
}

void CBcdEdit::SetValue(const QString& text)
{
    if (text == m_strLast)
        return;
    QString shown = text;
    if (m_pConverter) {
        std::optional<QString> formatted = m_pConverter->TryFormat(text);
        if (!formatted)
            return;
        shown = *formatted;
    }
    // Stored before the window text changes, because Reformat falls back on m_strLast: a value
    // over the limits, or one set without a converter, is put back as itself and not as the older
    // text.
    m_strLast = shown;
    // Not the edit's own change: the reformat runs on it (and drops a sign the edit does not allow).
    SetWindowText(shown);
}

QString CBcdEdit::GetValue() const
{
    const QString text = GetWindowText();
    return m_pConverter ? m_pConverter->Unformat(text) : text;
}

void CBcdEdit::SetDigitLimits(int integerDigits, int fractionDigits)
{
    if (!m_pConverter)
        return;
    // With a target of 8 integer digits, a request for 10 gives 8, a request for 5 gives 5 and -1
    // gives 8.
    m_pConverter->SetMaxIntegerDigits(ClampToTarget(integerDigits, m_nFormatInteger));
    m_pConverter->SetMaxFractionDigits(ClampToTarget(fractionDigits, m_nFormatFraction));
}

void CBcdEdit::SetPrecision(int fractionDigits, int totalDigits, bool useTotal)
{
    if (!m_pConverter)
        return;
    m_pConverter->SetMaxSignificantDigits(totalDigits > 0 ? totalDigits : -1);
    if (useTotal && fractionDigits < 0) {
        m_pConverter->SetMaxIntegerDigits(m_nFormatInteger);
        m_pConverter->SetMaxFractionDigits(m_nFormatFraction);
    } else if (useTotal && totalDigits > 0) {
        // A total of 10 with 2 decimals asks for 8 integer digits; decimals equal to or above the
        // total ask for 0. Both counts are still capped by the target.
        SetDigitLimits(fractionDigits < totalDigits ? totalDigits - fractionDigits : 0, fractionDigits);
    } else {
        SetDigitLimits(-1, fractionDigits >= 0 ? fractionDigits : -1);
    }
}

void CBcdEdit::SetMaxDigits(int totalDigits, int fractionDigits)
{
    if (!m_pConverter)
        return;
    m_pConverter->SetMaxSignificantDigits(totalDigits > 0 ? totalDigits : -1);
    SetDigitLimits(-1, fractionDigits);
}

void CBcdEdit::OnChar(UINT ch, UINT, UINT)
{
    const bool accepted = (ch >= '0' && ch <= '9') || ch == VK_BACK || ch == VK_TAB ||
                          (ch == '.' && !GetWindowText().contains(QLatin1Char('.'))) || (ch == '-' && m_bNegative);
    // Everything else is dropped, control characters included: the clipboard commands are in the menu.
    if (accepted)
        Default();
}

void CBcdEdit::ShowOwnText(const QString& text)
{
    // SetWindowText raises EN_UPDATE again, and the flag makes that nested Reformat return at once
    // instead of recursing.
    m_bOwnChange = true;
    SetWindowText(text);
    m_bOwnChange = false;
}

void CBcdEdit::Reformat()
{
    if (m_bOwnChange)
        return;
    QString text = GetWindowText();
    // The last '-' is the one just typed if the number already had a sign. "12-3" becomes "123"
    // and then "-123"; "-12-3" becomes "-123" and then "123". An untouched "-123" loses its sign
    // here and gets it back below if negatives are allowed.
    const qsizetype minus = text.lastIndexOf(QLatin1Char('-'));
    if (minus >= 0) {
        // A '-' typed into a negative number makes it positive; typed anywhere else, negative.
        text.remove(minus, 1);
        if (text.startsWith(QLatin1Char('-')))
            text.remove(0, 1);
        else if (m_bNegative)
            text.prepend(QLatin1Char('-'));
    }
    // Read before ShowOwnText, since replacing the text moves the caret.
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // The fallback: text that is invalid or cannot be formatted, and any text when there is no
    // converter, gives way to the last accepted one.
    QString shown = m_strLast;
    if (m_pConverter && m_pConverter->IsValid(text)) {
        if (std::optional<QString> formatted = m_pConverter->TryFormat(text)) {
            m_strLast = *formatted;
            shown = *formatted;
        }
    }
    ShowOwnText(shown);
    // The caret stays after the character just typed.
    if (start != 0 || end != 0) {
        // Keeps the distance to the end of the text. If "1234" with the caret at 4 is shown as
        // "1,234", the shift is 1 and the caret goes to 5; if a fifth character is refused and
        // four come back, the shift is -1.
        const int shift = static_cast<int>(shown.size() - text.size());
        SetSel(std::max(0, start + shift), std::max(0, end + shift));
    }
    SetModify(TRUE);
}

void CBcdEdit::OnContextMenu(Window*, POINT point)
{
    // A converted copy for the hit test; TrackPopupMenu below needs the original screen
    // coordinates.
    POINT at = point;
    ScreenToClient(&at);
    const RECT client = GetClientRect();
    if (at.x < client.left || at.y < client.top || at.x >= client.right || at.y >= client.bottom)
        return;
    Menu menu;
    if (!menu.LoadMenu(IDR_EDIT))
        return;
    LocalizeMenu(IDR_EDIT, menu);
    Menu popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    if (m_bOfferRestore) {
        // Inserting shifts the positions of the loaded items, which is why the greying below
        // addresses them by command id.
        popup.InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_NEWITEM, MakeLocalizedString(IDS_RESTORE_REQ_QTY));
        popup.InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    }
    int start = 0;
    int end = 0;
    GetSel(start, end);
    const bool noSelection = start == end;
    auto grey = [&popup](UINT id, bool greyed) { popup.EnableMenuItem(id, MF_BYCOMMAND | (greyed ? MF_GRAYED : MF_ENABLED)); };
    grey(ID_UNDO, !CanUndo());
    grey(ID_CUT, noSelection);
    grey(ID_COPY, noSelection);
    grey(ID_PASTE, !IsClipboardFormatAvailable(CF_UNICODETEXT));
    grey(ID_DELETE, noSelection);
    grey(ID_SELECTALL, GetWindowTextLength() == 0);
    // With this window as the menu's owner, the chosen command arrives at the handlers set in
    // MapHandlers.
    popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

const Brush* CBcdEdit::CtlColor(Dc* dc, UINT ctlColor)
{
    if (ctlColor != CTLCOLOR_EDIT)
        return nullptr;
    return m_back.Paint(dc);
}
