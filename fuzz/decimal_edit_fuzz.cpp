// Decimal text typed and pasted into the decimal edits: any bytes as the text, in an English or German
// locale. The converter's check and formatting take any text without failing; every text the edit
// accepts, typed key by key or pasted, parses as a packed decimal of the edit's format once the grouping
// is removed, so that no accepted price or quantity is one the order cannot hold.
#include "fuzz/FuzzApplication.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/Converter.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The formats the dialogs give their edits: prices, quantities, amounts and percentages.
constexpr std::array<BcdFormat, 4> kFormats{0x100005, 0x120004, 0x208010, 0x050002};

struct Environment {
    FuzzApplication app;
    Window parent;

    Environment()
    {
        if (!parent.Create(QStringLiteral("TestWindow"), QStringLiteral("fuzz"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 80},
                           nullptr, 0))
            std::abort();
    }
};

// Never destroyed: the application's input devices go before the statics would.
Environment& Env()
{
    static Environment* env = new Environment;
    return *env;
}

void RequireParses(const CBcdEdit& edit, BcdFormat format)
{
    const QString plain = edit.GetValue();
    std::vector<std::uint8_t> value(static_cast<std::size_t>(BcdByteCount(format)), 0);
    if (BcdFromTextW(value.data(), format, reinterpret_cast<const char16_t*>(plain.utf16())) != kResultOk) {
        std::fprintf(stderr, "accepted but does not parse: %s\n", qPrintable(edit.GetWindowText()));
        std::abort();
    }
}

void Type(CBcdEdit& edit, QChar ch)
{
    const QString text(ch);
    QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit.GetWidget(), &press);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    if (size < 2)
        return 0;
    const std::uint8_t options = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QLocale locale(options & 1 ? QLocale::German : QLocale::English, options & 1 ? QLocale::Germany : QLocale::UnitedStates);
    QLocale::setDefault(locale);

    CConverter cvt;
    cvt.SetMaxFractionDigits((options >> 4) % 8 - 1);
    cvt.SetMaxIntegerDigits((options >> 1) % 8 == 0 ? -1 : static_cast<int>(options >> 1) % 8 * 3);
    cvt.IsValid(text);
    // The grouping comes off again: the plain text formats to the same text.
    if (const std::optional<QString> formatted = cvt.TryFormat(text)) {
        if (cvt.TryFormat(cvt.Unformat(*formatted)) != formatted)
            std::abort();
    }
    try {
        cvt.Format(text);
    } catch (const CConverterError&) {
    }

    // The edit, typed into key by key, then the whole text pasted over its selection.
    const bool negative = options & 0x80;
    BcdFormat format = kFormats[(options >> 5) % kFormats.size()];
    if (negative)
        format |= kBcdSignedFlag;
    CBcdEdit edit(format);
    edit.AllowNegative(negative);
    if (!edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{0, 0, 280, 24}, &env.parent, 100))
        std::abort();
    for (QChar ch : text.left(64)) {
        Type(edit, ch);
        RequireParses(edit, format);
    }
    edit.SetSel(0, 2);
    edit.ReplaceSel(text.left(64));
    RequireParses(edit, format);
    edit.DestroyWindow();
    return 0;
}
