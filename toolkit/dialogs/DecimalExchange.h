#pragma once

#include "toolkit/controls/BcdEdit.h"

#include "link/Bcd.h"
#include "platform/ui/DataExchange.h"

#include <QString>

#include <cstdint>
#include <functional>

// The direction a decimal conversion routine is asked for.
inline constexpr int kBcdTextSave = 0;  // text -> packed value
inline constexpr int kBcdTextLoad = 1;  // packed value -> text

// A dialog's conversion between a control's text and a packed decimal of a format (prices in the view
// currency, percent prices): saving fills the value from the text, loading the text from the value.
using BcdTextConverter = std::function<void(QString& text, std::uint8_t* value, BcdFormat format, int direction)>;

// Exchanges a packed decimal with a text control. Saving: the control's text is parsed into the value
// with the format (a text that does not parse fails the exchange and leaves the value as it was) or given
// to the converter.
// Loading: the value is written with its format's own decimals, or the converter gives the text; the
// text is put into the control.
void DDX_TextWithConverter(DataExchange* dx, const BcdTextConverter* converter, std::uint8_t* value, int controlId,
                           BcdFormat format);

// A decimal edit's text without grouping (CBcdEdit::GetValue) <-> a text; loading shows it formatted
// (CBcdEdit::SetValue). The same exchange as DDX_ConvertString.
void DDX_BcdEdit(DataExchange* dx, CBcdEdit& edit, QString& text);
// A packed decimal <-> a decimal edit. Saving: the edit's value goes through the routine or, without one,
// is parsed in the format; a text that does not parse fails the exchange (the dialog stays open, the
// value stays as it was), so a mistyped price never reaches an order. Loading: the routine's text, or
// the value with the format's decimals.
void DDX_BcdText(const BcdTextConverter* routine, std::uint8_t* value, DataExchange* dx, CBcdEdit& edit,
                 BcdFormat format);

// A dialog value's conversion to and from a decimal edit's plain text.
template <class T>
class CTextCvt {
public:
    virtual ~CTextCvt() = default;
    virtual void TextToValue(const QString& text, T& value) const = 0;
    virtual QString ValueToText(const T& value) const = 0;
};

// The text as it is, both ways.
class CSimpleCvt final : public CTextCvt<QString> {
public:
    void TextToValue(const QString& text, QString& value) const override { value = text; }
    QString ValueToText(const QString& value) const override { return value; }
};

// Makes the edit the exchange's last control (focused when the exchange fails on it).
void PrepareBcdEdit(DataExchange* dx, CBcdEdit& edit);

// Saving: the edit's text without grouping converted into the value; loading: the value's text shown
// formatted.
template <class T>
void DDX_Convert(CBcdEdit& control, const CTextCvt<T>& converter, DataExchange* dx, T& value)
{
    PrepareBcdEdit(dx, control);
    if (dx->m_bSaveAndValidate)
        converter.TextToValue(control.GetValue(), value);
    else
        control.SetValue(converter.ValueToText(value));
}

// DDX_Convert with CSimpleCvt.
void DDX_ConvertString(CBcdEdit& control, DataExchange* dx, QString& value);
