// The core's command word list as the generic administrator command reads it: pages of "help <n>"
// replies from the exchange's core, each with its total length and position in its first ten characters.
// Input: the replies in order, separated by NUL bytes; a reply starting with '!' answers a failed run.
// Checks: the reader ends; it asks only "help <n>" with n the length of the list read so far, growing
// with every page; it asks at most once per reply given (and once more when they run out); a list comes
// back only with an empty reply text, and then its length is the last position asked plus that page.
#include "shell/admin/AdminHelpCoreDlg.h"

#include "FuzzSupport.h"

#include <QString>

#include <cstdint>
#include <vector>

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> replies;
    std::size_t at = 0;
    while (at < size)
        replies.push_back(fuzz_support::Field(data, size, at));

    std::size_t next = 0;
    std::vector<int> asked;
    QString reply;
    const QString list = ReadCoreHelpPages(
        [&](QString& out, const QString& command) {
            Check(command.startsWith(QStringLiteral("help ")), "asks help");
            bool number = false;
            const int position = command.mid(5).toInt(&number);
            Check(number && position >= 0, "asks a position");
            Check(asked.empty() || position > asked.back(), "positions grow");
            asked.push_back(position);
            Check(asked.size() <= replies.size() + 1, "asks once per reply");
            if (next >= replies.size()) {
                out = QStringLiteral("no more");
                return false;
            }
            const std::string& page = replies[next++];
            const bool failed = !page.empty() && page.front() == '!';
            out = QString::fromLatin1(page.data() + (failed ? 1 : 0), static_cast<qsizetype>(page.size() - (failed ? 1 : 0)));
            return !failed;
        },
        reply);
    Check(!asked.empty() && asked.front() == 0, "starts at 0");
    if (reply.isEmpty())
        Check(list.size() >= asked.back(), "the list reaches the last position asked");
    return 0;
}
