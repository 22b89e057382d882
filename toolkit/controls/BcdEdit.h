#pragma once

#include "toolkit/colours/ControlBackColor.h"
#include "toolkit/controls/Converter.h"

#include "link/Bcd.h"
#include "platform/ui/Edit.h"

#include <QString>

#include <memory>

// The edit of prices, quantities, amounts and limits: it takes only a decimal number, shows it grouped as
// it is typed, refuses more integer or fraction digits than the target packed decimal holds (the previous
// text comes back), and hands the dialog the number without grouping (GetValue). Only digits, Backspace,
// Tab, one '.' and, where negatives are allowed, '-' can be typed: typing '-' anywhere flips the sign.
// Its context menu (IDR_EDIT) offers the clipboard commands, which the keyboard does not, and on request
// "Restore required quantity" for the parent.
//
// An owner that removes the converter makes the field display-only: typing is refused and only SetValue
// changes the text. Negative numbers are written with a leading '-' only.
class CBcdEdit : public Edit {
public:
    // The converter's digit limits untouched; the target's digit counts unknown.
    CBcdEdit();
    // The converter limited to the format's integer digits (total less decimals) and decimals, and for a
    // signed format to its largest value.
    explicit CBcdEdit(BcdFormat format);
    ~CBcdEdit() override;

    // Shows the text formatted (as given without a converter) and keeps it as the last accepted text;
    // nothing when it equals that text, nor when the formatting refuses it. Not checked against the limits.
    void SetValue(const QString& text);
    // The text without grouping; as shown without a converter.
    QString GetValue() const;

    // Integer and fraction digits, each the smaller of the argument and the target's (below 0: the
    // target's; -1 when both are unknown). Nothing without a converter.
    void SetDigitLimits(int integerDigits, int fractionDigits);
    // Significant digits = total (no limit at 0 and below); with useTotal and fraction >= 0 and total > 0
    // the integer digits are total - fraction; with useTotal and no fraction the target's digits;
    // otherwise only the fraction digits are limited.
    void SetPrecision(int fractionDigits, int totalDigits, bool useTotal);
    // Significant digits = total (no limit at 0 and below), fraction digits as SetDigitLimits.
    void SetMaxDigits(int totalDigits, int fractionDigits);

    void AllowNegative(bool allow = true) { m_bNegative = allow; }
    bool IsNegativeAllowed() const { return m_bNegative; }
    // The context menu starts with "Restore required quantity" (WM_COMMAND code 111 to the parent).
    void SetOfferRestore(bool offer = true) { m_bOfferRestore = offer; }
    void SetBackColor(COLORREF color) { m_back.Set(*this, color); }
    COLORREF GetBackColor() const { return m_back.Get(); }

    CConverter* GetConverter() const { return m_pConverter.get(); }
    // Null: display-only.
    void SetConverter(std::unique_ptr<CConverter> converter);

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnContextMenu(Window* window, POINT point) override;
    const Brush* CtlColor(Dc* dc, UINT ctlColor) override;

private:
    void MapHandlers();
    // Re-forms the text after each change the user made.
    void Reformat();
    // The control's text set by the edit itself: its own update notification is not re-formed.
    void ShowOwnText(const QString& text);

    ControlBackColor m_back;
    bool m_bNegative = false;
    std::unique_ptr<CConverter> m_pConverter;
    bool m_bOfferRestore = false;
    bool m_bOwnChange = false;
    QString m_strLast;
    int m_nFormatFraction = -1;
    int m_nFormatInteger = -1;
};
