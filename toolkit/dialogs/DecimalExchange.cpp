#include "toolkit/dialogs/DecimalExchange.h"

#include "platform/ui/Window.h"

#include <vector>

namespace {

// The value written with its format's own decimals.
QString PlainBcdText(const std::uint8_t* value, BcdFormat format)
{
    std::vector<char> buffer(static_cast<std::size_t>(BcdTextCapacity(format)) + 1, '\0');
    BcdToTextA(buffer.data(), value, format);
    return QString::fromLatin1(buffer.data());
}

// The text loading shows: the routine's, or the value with its format's decimals.
QString LoadedText(const BcdTextConverter* routine, std::uint8_t* value, BcdFormat format)
{
    if (!routine || !*routine)
        return PlainBcdText(value, format);
    QString text;
    (*routine)(text, value, format, kBcdTextLoad);
    return text;
}

// Saving without a routine: the text parsed aside, so that a text that does not parse leaves the value
// as it was and fails the exchange (the dialog stays open) instead of storing what the parser left.
void SaveParsed(DataExchange* dx, const QString& text, std::uint8_t* value, BcdFormat format)
{
    std::vector<std::uint8_t> parsed(static_cast<std::size_t>(BcdByteCount(format)), 0);
    if (BcdFromTextW(parsed.data(), format, reinterpret_cast<const char16_t*>(text.utf16())) != kResultOk)
        FailNotANumber(dx);
    CopyBcd(value, parsed.data(), format);
}

}  // namespace

void DDX_TextWithConverter(DataExchange* dx, const BcdTextConverter* converter, std::uint8_t* value, int controlId,
                           BcdFormat format)
{
    Window* control = dx->PrepareEditCtrl(controlId);
    if (!control || !value)
        return;
    const bool useConverter = converter && *converter;
    if (dx->m_bSaveAndValidate) {
        QString text = control->GetWindowText();
        if (useConverter)
            (*converter)(text, value, format, kBcdTextSave);
        else
            SaveParsed(dx, text, value, format);
        return;
    }
    control->SetWindowText(LoadedText(converter, value, format));
}

void PrepareBcdEdit(DataExchange* dx, CBcdEdit& edit)
{
    dx->PrepareEditCtrl(edit.GetDlgCtrlID());
}

void DDX_ConvertString(CBcdEdit& control, DataExchange* dx, QString& value)
{
    DDX_Convert(control, CSimpleCvt(), dx, value);
}

void DDX_BcdEdit(DataExchange* dx, CBcdEdit& edit, QString& text)
{
    DDX_ConvertString(edit, dx, text);
}

void DDX_BcdText(const BcdTextConverter* routine, std::uint8_t* value, DataExchange* dx, CBcdEdit& edit,
                 BcdFormat format)
{
    PrepareBcdEdit(dx, edit);
    if (!value)
        return;
    const bool useRoutine = routine && *routine;
    if (dx->m_bSaveAndValidate) {
        QString text = edit.GetValue();
        if (useRoutine) {
            (*routine)(text, value, format, kBcdTextSave);
            return;
        }
        SaveParsed(dx, text, value, format);
        return;
    }
    edit.SetValue(LoadedText(routine, value, format));
}
