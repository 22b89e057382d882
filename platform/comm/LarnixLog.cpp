// LarnixPrint and LarnixPrintW: the program's diagnostic log. The file is UTF-8: 8-bit texts are
// taken in the exchange's code page and converted, UTF-16 texts converted. Each line begins with
// the local date and time.
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixLog.h"

#include "platform/os/CodePage.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace larnix {

namespace {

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
    if (log.path == path)
        return;
    if (log.file)
        std::fclose(log.file);
    log.file = nullptr;
    log.path = path;
    log.atLineStart = true;
}

void WriteLog(const std::string& utf8)
{
    if (utf8.empty())
        return;
    LogState& log = Log();
    std::lock_guard lock(log.mutex);
    if (!log.file && !log.path.empty())
        log.file = std::fopen(log.path.c_str(), "a");
    std::FILE* out = log.file ? log.file : stderr;
    std::size_t start = 0;
    while (start < utf8.size()) {
        const std::size_t end = utf8.find('\n', start);
        const std::size_t stop = end == std::string::npos ? utf8.size() : end + 1;
        if (log.atLineStart)
            std::fputs(Stamp().c_str(), out);
        std::fwrite(utf8.data() + start, 1, stop - start, out);
        log.atLineStart = end != std::string::npos;
        start = stop;
    }
    std::fflush(out);
}

namespace {

// Formats one conversion of a UTF-16 format: the narrow spec without its conversion letter.
void FormatOne(std::string& out, const std::string& spec, char length, char conversion, va_list& args, int width,
               int precision, bool hasWidthArg, bool hasPrecisionArg)
{
    char buffer[512];
    const std::string full = spec + conversion;
    auto put = [&](auto value) {
        int n;
        if (hasWidthArg && hasPrecisionArg)
            n = std::snprintf(buffer, sizeof buffer, full.c_str(), width, precision, value);
        else if (hasWidthArg)
            n = std::snprintf(buffer, sizeof buffer, full.c_str(), width, value);
        else if (hasPrecisionArg)
            n = std::snprintf(buffer, sizeof buffer, full.c_str(), precision, value);
        else
            n = std::snprintf(buffer, sizeof buffer, full.c_str(), value);
        if (n > 0)
            out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
    };
    switch (conversion) {
    case 'd':
    case 'i':
        if (length == 'l')
            put(va_arg(args, long));
        else if (length == 'q')
            put(va_arg(args, long long));
        else if (length == 'z' || length == 'j' || length == 't')
            put(va_arg(args, long));
        else
            put(va_arg(args, int));
        break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (length == 'l')
            put(va_arg(args, unsigned long));
        else if (length == 'q')
            put(va_arg(args, unsigned long long));
        else if (length == 'z' || length == 'j' || length == 't')
            put(va_arg(args, unsigned long));
        else
            put(va_arg(args, unsigned int));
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
            put(va_arg(args, long double));
        else
            put(va_arg(args, double));
        break;
    case 'p':
        put(va_arg(args, void*));
        break;
    default:
        break;
    }
}

std::string FormatWide(const char16_t* format, va_list incoming)
{
    std::string out;
    if (!format)
        return out;
    va_list args;
    va_copy(args, incoming);
    std::u16string literal;
    auto flush = [&] {
        out += Utf16ToUtf8(literal);
        literal.clear();
    };
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%') {
            literal += *p;
            continue;
        }
        flush();
        ++p;
        if (*p == u'%') {
            out += '%';
            continue;
        }
        std::string spec = "%";
        int width = 0;
        int precision = 0;
        bool widthArg = false;
        bool precisionArg = false;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
            spec += static_cast<char>(*p++);
        if (*p == u'*') {
            widthArg = true;
            width = va_arg(args, int);
            spec += '*';
            ++p;
        }
        while (*p >= u'0' && *p <= u'9')
            spec += static_cast<char>(*p++);
        if (*p == u'.') {
            spec += static_cast<char>(*p++);
            if (*p == u'*') {
                precisionArg = true;
                precision = va_arg(args, int);
                spec += '*';
                ++p;
            }
            while (*p >= u'0' && *p <= u'9')
                spec += static_cast<char>(*p++);
        }
        char length = 0;
        if (*p == u'h') {
            length = 'h';
            ++p;
            if (*p == u'h')
                ++p;
        } else if (*p == u'l') {
            length = 'l';
            ++p;
            if (*p == u'l') {
                length = 'q';
                ++p;
            }
        } else if (*p == u'L' || *p == u'z' || *p == u'j' || *p == u't') {
            length = static_cast<char>(*p++);
        } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
            length = 'q';
            p += 3;
        }
        if (!*p)
            break;
        const char conversion = *p < 128 ? static_cast<char>(*p) : '?';
        if (length == 'l')
            spec += 'l';
        else if (length == 'q')
            spec += "ll";
        else if (length == 'L')
            spec += 'L';
        if (conversion == 's' || conversion == 'S' || conversion == 'c' || conversion == 'C') {
            std::string text;
            if (conversion == 'c' || conversion == 'C') {
                const auto unit = static_cast<char16_t>(va_arg(args, int));
                text = length == 'h' ? CodePageToUtf8(std::string(1, static_cast<char>(unit)))
                                     : Utf16ToUtf8(std::u16string(1, unit));
            } else if (length == 'h' || conversion == 'S') {
                const char* narrow = va_arg(args, const char*);
                text = CodePageToUtf8(narrow ? narrow : "(null)");
            } else {
                const char16_t* wide = va_arg(args, const char16_t*);
                text = wide ? Utf16ToUtf8(wide) : "(null)";
            }
            std::string full = spec;
            if (!full.empty() && (full.back() == 'l' || full.back() == 'L'))
                full.pop_back();
            full += 's';
            auto print = [&](char* buffer, std::size_t size) {
                if (widthArg && precisionArg)
                    return std::snprintf(buffer, size, full.c_str(), width, precision, text.c_str());
                if (widthArg)
                    return std::snprintf(buffer, size, full.c_str(), width, text.c_str());
                if (precisionArg)
                    return std::snprintf(buffer, size, full.c_str(), precision, text.c_str());
                return std::snprintf(buffer, size, full.c_str(), text.c_str());
            };
            const int n = print(nullptr, 0);
            if (n > 0) {
                std::string formatted(static_cast<std::size_t>(n) + 1, '\0');
                print(formatted.data(), formatted.size());
                formatted.pop_back();
                out += formatted;
            }
            continue;
        }
        if (conversion == 'n') {
            (void)va_arg(args, void*);
            continue;
        }
        FormatOne(out, spec, length, conversion, args, width, precision, widthArg, precisionArg);
    }
    flush();
    va_end(args);
    return out;
}

} // namespace

} // namespace larnix

void LarnixPrint(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.pop_back();
    }
    va_end(args);
    larnix::WriteLog(CodePageToUtf8(text));
}

void LarnixPrintW(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = larnix::FormatWide(format, args);
    va_end(args);
    larnix::WriteLog(text);
}
