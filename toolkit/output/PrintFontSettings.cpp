/*
 * Loads the print font from the profile into the LOGFONT fields and writes it back, with lfHeight
 * ten times the stored "Size" on both ways.
 */
#include "toolkit/output/PrintFontSettings.h"

#include "toolkit/output/PrintSettings.h"
#include "toolkit/ProfileWriter.h"

#include <algorithm>
#include <climits>

namespace {

const QString kSize = QStringLiteral("Size");
const QString kWeight = QStringLiteral("Weight");
const QString kItalic = QStringLiteral("Italic");
const QString kCharset = QStringLiteral("Charset");
const QString kFont = QStringLiteral("Font");

// Points whose tenths still fit an int.
constexpr int kLargestSize = INT_MAX / 10;

}  // namespace

PrintFontSettings::PrintFontSettings() : m_strSection(PRINT_SECTION)
{
    // Clamped before the multiplication: 214748364 * 10 = 2147483640 still fits an int.
    const int size = std::clamp(ReadPrintInt(kSize, 10), -kLargestSize, kLargestSize);
    lfHeight = size * 10;
    lfWeight = ReadPrintInt(kWeight, 400);
    lfItalic = ReadPrintInt(kItalic, 0) != 0 ? 1 : 0;
    // The cast keeps the low eight bits, so a stored 256 becomes 0.
    lfCharSet = static_cast<std::uint8_t>(ReadPrintInt(kCharset, 1));
    SetFaceName(*this, ReadProfileString(m_strSection, kFont, QStringLiteral("Courier New")));
}

void PrintFontSettings::Save() const
{
    CProfileWriter& writer = GetProfileWriter();
    // Whole points are stored: a height of 105 is written as 10.
    writer.WriteProfileInt(m_strSection, kSize, lfHeight / 10);
    writer.WriteProfileInt(m_strSection, kWeight, lfWeight);
    writer.WriteProfileInt(m_strSection, kItalic, lfItalic);
    writer.WriteProfileInt(m_strSection, kCharset, lfCharSet);
    writer.WriteProfileString(m_strSection, kFont, FaceName(*this));
}
