/*
 * Moves a packed decimal between a dialog control and memory, in the direction given by
 * m_bSaveAndValidate, through the caller's converter or the plain decimal routines.
 */
#include "toolkit/DecimalExchange.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/Window.h"

#include <vector>

void DDX_TextWithConverter(DataExchange* dx, const BcdTextConverter* converter, std::uint8_t* value, int controlId,
                           BcdFormat format)
{
    Window* control = dx->PrepareEditCtrl(controlId);
    if (!control || !value)
        return;
    // A non-null pointer may still hold an empty std::function, and calling that would throw.
    const bool useConverter = converter && *converter;
    if (dx->m_bSaveAndValidate) {
        QString text = control->GetWindowText();
        if (useConverter)
            (*converter)(text, value, format, kBcdTextSave);
        else
            BcdFromTextW(value, format, reinterpret_cast<const char16_t*>(text.utf16()));
        return;
    }
    QString text;
    if (useConverter) {
        (*converter)(text, value, format, kBcdTextLoad);
    } else {
        // Zero-filled with one character beyond the stated capacity, which leaves room for a
        // terminator.
        std::vector<char> buffer(static_cast<std::size_t>(BcdTextCapacity(format)) + 1, '\0');
        BcdToTextA(buffer.data(), value, format);
        text = QString::fromLatin1(buffer.data());
    }
    control->SetWindowText(text);
}
