// LarnixPrint and LarnixPrintW: the program's diagnostic log. The file is UTF-8: 8-bit texts are
// taken in the exchange's code page and converted, UTF-16 texts converted. Each line begins with
// the local date and time; only the program's own format text ends a line, so the texts it logs
// (addresses, reasons, names a peer sent) cannot add a line of their own.
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixLog.h"

#include "platform/os/CodePage.h"

#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <mutex>
#include <string>
#include <string_view>

namespace larnix {

namespace {

// One instance, made by Log(), holds this state for the whole process. The mutex guards the other
// fields, which SetLogFile and WriteLog touch only while holding it. A null file means that
// nothing is open yet or that the last attempt to open failed; atLineStart carries over from one
// WriteLog call to the next.
struct LogState {
    std::mutex mutex;
    std::string path;
    std::FILE* file = nullptr;
    bool atLineStart = true;
};

LogState& Log()
{
    static LogState* state = new LogState; // never destroyed: crash reports may come late
    return *state;
}

// Local time to the millisecond with a trailing blank, such as "2024-03-05 09:07:02.045 ". The
// milliseconds are what remains of the count since the epoch after division by 1000, because
// time_t holds whole seconds only.
std::string Stamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

} // namespace

void SetLogFile(const std::string& path)
{
    LogState& log = Log();
    std::lock_guard lock(log.mutex);
    // Naming the current path again keeps the open file and an unfinished line as they are.
    if (log.path == path)
        return;
    if (log.file)
        std::fclose(log.file);
    // The new file is not opened here: a null file makes the next WriteLog open it. Clearing the
    // pointer also keeps the closed handle from being used again.
    log.file = nullptr;
    log.path = path;
    log.atLineStart = true;
}

void WriteLog(const std::string& utf8)
{
    if (utf8.empty())
        return;
    LogState& log = Log();
    // Held until the whole text is written, so texts from two threads do not mix within one call.
    std::lock_guard lock(log.mutex);
    // Opened on first use and in append mode, so earlier content stays. If the open fails, this
    // text goes to stderr and the next call tries again.
    if (!log.file && !log.path.empty())
        log.file = std::fopen(log.path.c_str(), "a");
    std::FILE* out = log.file ? log.file : stderr;
    std::size_t start = 0;
    // Writes one line per round, its '\n' included. For "a\nb" the first round writes a stamp and
    // "a\n", the second a stamp and "b"; atLineStart is then false, so the next call continues
    // that line without a stamp.
    while (start < utf8.size()) {
        const std::size_t end = utf8.find('\n', start);
        const std::size_t stop = end == std::string::npos ? utf8.size() : end + 1;
        if (log.atLineStart)
            std::fputs(Stamp().c_str(), out);
        std::fwrite(utf8.data() + start, 1, stop - start, out);
        log.atLineStart = end != std::string::npos;
        start = stop;
    }
    // Hands the text to the system after each call, so that it is not lost in the stdio buffer if
    // the program crashes.
    std::fflush(out);
}

std::string EscapeControls(std::string_view utf8)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            // Two hexadecimal digits, high half first: byte 0x1B gives 1 and 11, written as
            // "\x1B".
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // U+0080..U+009F: control characters too (NEL among them ends a line for some readers).
            const auto code = static_cast<unsigned char>(utf8[++i]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 15];
        } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
            // U+2028 and U+2029, the line and paragraph separators.
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Skips the two bytes that follow E2; the loop's own ++i skips E2 itself.
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {

// One conversion of a format: its flags, width and precision as printf reads them.
struct Spec {
    std::string flags;
    std::string width;      // digits, or "*" (taken from the arguments)
    std::string precision;  // "" none, else "." and digits or "*"
    int widthArg = 0;
    int precisionArg = 0;

    // Formats one value with the given length modifier and conversion letter.
    template <typename T>
    void Append(std::string& out, const char* length, char conversion, T value) const
    {
        // Rebuilds a printf format from the parsed parts, for example "%" + "-" + "8" + "" + "l" +
        // 'd' gives "%-8ld". T must be the type which that length and conversion expect, since
        // snprintf cannot check it.
        const std::string format = "%" + flags + width + precision + length + conversion;
        const bool starWidth = width == "*";
        const bool starPrecision = precision == ".*";
        // Each "*" in the format takes an int ahead of the value, width before precision, so the
        // four cases differ only in which ints they pass.
        auto print = [&](char* buffer, std::size_t size) {
            if (starWidth && starPrecision)
                return std::snprintf(buffer, size, format.c_str(), widthArg, precisionArg, value);
            if (starWidth)
                return std::snprintf(buffer, size, format.c_str(), widthArg, value);
            if (starPrecision)
                return std::snprintf(buffer, size, format.c_str(), precisionArg, value);
            return std::snprintf(buffer, size, format.c_str(), value);
        };
        // The first pass only measures. The second writes into a buffer with one extra byte for
        // the terminating null, which pop_back then removes. An empty result or a formatting error
        // appends nothing.
        const int n = print(nullptr, 0);
        if (n <= 0)
            return;
        std::string formatted(static_cast<std::size_t>(n) + 1, '\0');
        print(formatted.data(), formatted.size());
        formatted.pop_back();
        out += formatted;
    }
};

// This pair of overloads lets FormatLog convert its literal text without asking which character
// type the format has.
std::string LiteralToUtf8(const std::string& literal) { return CodePageToUtf8(literal); }
std::string LiteralToUtf8(const std::u16string& literal) { return Utf16ToUtf8(literal); }

std::string WideToUtf8(const wchar_t* text)
{
    std::string out;
    // Takes each wchar_t as a whole code point, which holds where wchar_t is 32 bits wide.
    for (; *text; ++text)
        AppendUtf8(out, static_cast<char32_t>(*text));
    return out;
}

// A text argument, as UTF-8. An 8-bit format reads %s as an 8-bit text and %ls, %S as a wchar_t
// text; a UTF-16 format reads %s as a UTF-16 text and %hs, %S as an 8-bit text.
template <typename Char>
std::string TextArgument(char length, char conversion, va_list& args)
{
    // Tells the two formats apart by the size of their characters: char16_t has two bytes, char
    // one. The argument list comes by reference, so what is read here is also consumed for
    // FormatLog.
    constexpr bool wide = sizeof(Char) == sizeof(char16_t);
    if (conversion == 'c' || conversion == 'C') {
        if (!wide) {
            if (length == 'l' || conversion == 'C') {
                std::string out;
                AppendUtf8(out, static_cast<char32_t>(va_arg(args, wint_t)));
                return out;
            }
            // A char passed through "..." arrives as an int, so it must be read as one and then
            // narrowed.
            return CodePageToUtf8(std::string(1, static_cast<char>(va_arg(args, int))));
        }
        const auto unit = static_cast<char16_t>(va_arg(args, int));
        return length == 'h' ? CodePageToUtf8(std::string(1, static_cast<char>(unit)))
                             : Utf16ToUtf8(std::u16string(1, unit));
    }
    // In an 8-bit format a text is narrow unless marked by 'l' or 'S'; in a UTF-16 format it is
    // wide unless marked by 'h' or 'S'. So %S means the opposite width in each.
    const bool narrow = wide ? (length == 'h' || conversion == 'S') : !(length == 'l' || conversion == 'S');
    if (narrow) {
        const char* text = va_arg(args, const char*);
        return text ? CodePageToUtf8(text) : "(null)";
    }
    if (wide) {
        const char16_t* text = va_arg(args, const char16_t*);
        return text ? Utf16ToUtf8(text) : "(null)";
    }
    const wchar_t* text = va_arg(args, const wchar_t*);
    return text ? WideToUtf8(text) : "(null)";
}

// Formats as printf does, into UTF-8, with one difference: the texts of the arguments (%s, %c)
// come from elsewhere, so their control characters are escaped; only the format's own line breaks
// end a line.
template <typename Char>
std::string FormatLog(const Char* format, va_list incoming)
{
    std::string out;
    if (!format)
        return out;
    va_list args;
    // Where va_list is an array type, a parameter of that type is really a pointer and cannot bind
    // to TextArgument's va_list&. The local copy can, and it needs its own va_end.
    va_copy(args, incoming);
    std::basic_string<Char> literal;
    // Converts the format text gathered so far. It runs before each conversion so that the output
    // keeps the format's order, and gathering whole runs keeps UTF-16 surrogate pairs together.
    auto flush = [&] {
        out += LiteralToUtf8(literal);
        literal.clear();
    };
    // Both limits matter: strchr also finds the terminating null of the set, and the cast drops
    // the high byte, so U+0130 would otherwise pass for '0' (0x30).
    auto is = [](Char c, const char* set) { return c > 0 && c < 128 && std::strchr(set, static_cast<char>(c)); };
    for (const Char* p = format; *p; ++p) {
        if (*p != Char('%')) {
            literal += *p;
            continue;
        }
        flush();
        ++p;
        if (*p == Char('%')) {
            out += '%';
            continue;
        }
        Spec spec;
        while (*p && is(*p, "-+ #0'"))
            spec.flags += static_cast<char>(*p++);
        if (*p == Char('*')) {
            spec.width = "*";
            // The int for "*" stands before the value in the argument list, so it must be taken
            // here, before the conversion reads its own.
            spec.widthArg = va_arg(args, int);
            ++p;
        }
        while (*p && is(*p, "0123456789"))
            spec.width += static_cast<char>(*p++);
        if (*p == Char('.')) {
            // A "." without digits stays as it is, and printf reads it as precision 0.
            spec.precision = ".";
            ++p;
            if (*p == Char('*')) {
                spec.precision += '*';
                spec.precisionArg = va_arg(args, int);
                ++p;
            }
            while (*p && is(*p, "0123456789"))
                spec.precision += static_cast<char>(*p++);
        }
        // The length as one letter: h, H (hh), l, q (ll, I64), L, z, j, t.
        char length = 0;
        if (*p == Char('h')) {
            length = 'h';
            if (*++p == Char('h')) {
                length = 'H';
                ++p;
            }
        } else if (*p == Char('l')) {
            length = 'l';
            if (*++p == Char('l')) {
                length = 'q';
                ++p;
            }
        } else if (*p && is(*p, "Lzjtq")) {
            length = static_cast<char>(*p++);
        } else if (*p == Char('I') && p[1] == Char('6') && p[2] == Char('4')) {
            // p[1] and p[2] are read only after the characters before them matched, so the test
            // cannot run past the terminating null.
            length = 'q';
            p += 3;
        }
        // The format ended inside a conversion, as in "50%". Leaving the loop matters: its ++p
        // would step over the terminating null. The unfinished conversion prints nothing.
        if (!*p)
            break;
        // A character outside ASCII becomes '?', which lands in the default case: it prints
        // nothing and takes no argument.
        const char conversion = *p > 0 && *p < 128 ? static_cast<char>(*p) : '?';
        switch (conversion) {
        case 's':
        case 'S':
        case 'c':
        case 'C':
            // Even %c is printed as a string, since one character can become several bytes: a line
            // break turns into the two characters "\n". Width and precision count bytes of the
            // escaped UTF-8 text, so "%.2s" of a line break followed by "x" prints just "\n".
            spec.Append(out, "", 's', EscapeControls(TextArgument<Char>(length, conversion, args)).c_str());
            break;
        case 'd':
        case 'i':
            // The type given to va_arg must match what the caller passed, or the arguments after
            // it are misread. Short and char values arrive as int; the "h" or "hh" handed on makes
            // snprintf narrow them, so %hhd of 300 prints 44.
            if (length == 'l')
                spec.Append(out, "l", conversion, va_arg(args, long));
            else if (length == 'q')
                spec.Append(out, "ll", conversion, va_arg(args, long long));
            else if (length == 'z' || length == 't')
                spec.Append(out, "l", conversion, static_cast<long>(va_arg(args, std::ptrdiff_t)));
            else if (length == 'j')
                spec.Append(out, "j", conversion, va_arg(args, std::intmax_t));
            else
                spec.Append(out, length == 'h' ? "h" : length == 'H' ? "hh" : "", conversion, va_arg(args, int));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (length == 'l')
                spec.Append(out, "l", conversion, va_arg(args, unsigned long));
            else if (length == 'q')
                spec.Append(out, "ll", conversion, va_arg(args, unsigned long long));
            else if (length == 'z' || length == 't')
                spec.Append(out, "l", conversion, static_cast<unsigned long>(va_arg(args, std::size_t)));
            else if (length == 'j')
                spec.Append(out, "j", conversion, va_arg(args, std::uintmax_t));
            else
                spec.Append(out, length == 'h' ? "h" : length == 'H' ? "hh" : "", conversion,
                            va_arg(args, unsigned int));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (length == 'L')
                spec.Append(out, "L", conversion, va_arg(args, long double));
            else
                spec.Append(out, "", conversion, va_arg(args, double));
            break;
        case 'p':
            spec.Append(out, "", 'p', va_arg(args, void*));
            break;
        // Takes the pointer so that later conversions read the right arguments, but writes nothing
        // through it.
        case 'n':
            (void)va_arg(args, void*);
            break;
        default:
            break;
        }
    }
    // Adds the text behind the last conversion.
    flush();
    va_end(args);
    return out;
}

} // namespace

} // namespace larnix

// The text is complete before WriteLog takes the lock, so formatting never holds up other threads.
// A null format yields an empty text, which WriteLog ignores.
void LarnixPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = larnix::FormatLog(format, args);
    va_end(args);
    larnix::WriteLog(text);
}

void LarnixPrintW(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = larnix::FormatLog(format, args);
    va_end(args);
    larnix::WriteLog(text);
}
