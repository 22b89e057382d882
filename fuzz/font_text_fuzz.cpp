// A window's font comes from [Font] in USER.ini, which users and tools edit: read any text as a font, and
// check that whatever was read is written as a whole font text that reads back to the same font.
#include "toolkit/FontText.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "font text fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    LOGFONT lf;
    StringToFont(text, &lf);
    Check(lf.lfFaceName[LF_FACESIZE - 1] == 0, "the face is not terminated");
    const QString written = FontToString(lf);
    LOGFONT back;
    Check(StringToFont(written, &back), "a written font does not read back whole");
    Check(FontToString(back) == written, "a written font reads back different");
    return 0;
}
