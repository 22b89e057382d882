/*
 * Builds the control texts for a local login and logout. Both builders first empty the output,
 * check the fields in turn, assemble the text in a local string and hand it over only once its
 * length fits, so a refusal leaves an empty text and a reason. The login text carries the
 * password, so one that is too long is wiped before it is dropped.
 */
#include "link/LocalLogin.h"

#include <cctype>
#include <cstring>

namespace {

// Wants at least one letter directly before the '='. In "a NAME=x" the scan from index 2 stops at
// the '=' at index 6 and gives true; "a =x" has no letters and passes.
bool IsKeyWordStart(std::string_view text, std::size_t at)
{
    std::size_t i = at;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        ++i;
    return i > at && i < text.size() && text[i] == '=';
}

} // namespace

QString CheckLoginTextField(std::string_view field, const QString& what)
{
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x20 || c == 0x7F)
            return QStringLiteral("The %1 holds a control character (a line break or tab), which the login "
                                  "does not allow.").arg(what);
        if (c == ' ' && IsKeyWordStart(field, i + 1))
            return QStringLiteral("The %1 holds a blank followed by a word and '=', which the login does not "
                                  "allow.").arg(what);
    }
    return {};
}

bool MakeLocalLoginText(std::string_view user, std::string_view password, std::string_view extra, std::string& text,
                        QString& reason)
{
    text.clear();
    reason = CheckLoginTextField(user, QStringLiteral("user name"));
    if (reason.isEmpty())
        reason = CheckLoginTextField(password, QStringLiteral("password"));
    if (reason.isEmpty())
        reason = CheckLoginTextField(extra, QStringLiteral("extra password setting"));
    if (!reason.isEmpty())
        return false;
    std::string built;
    // One allocation, so that no copy of the password is left behind in freed memory.
    built.reserve(user.size() + password.size() + extra.size() + 32);
    // The fixed words take 24 bytes, within the 32 reserved for them, so no append reallocates.
    built.append("RELOGIN PWD=").append(password).append(" EPWD=").append(extra).append(" NAME=").append(user);
    if (built.size() >= kLocalLoginTextSize) {
        WipeSecret(built);
        reason = QStringLiteral("The user name and password are too long for a local login.");
        return false;
    }
    text = std::move(built);
    return true;
}

bool MakeLocalLogoutText(std::string_view user, std::string& text, QString& reason)
{
    text.clear();
    reason = CheckLoginTextField(user, QStringLiteral("user name"));
    if (!reason.isEmpty())
        return false;
    std::string built = "RELOGIN NAME=" + std::string(user);
    // The 13 fixed bytes leave 50 for the name.
    if (built.size() >= kLocalLogoutTextSize) {
        reason = QStringLiteral("The user name is too long for a local logout.");
        return false;
    }
    text = std::move(built);
    return true;
}

void WipeSecret(std::string& secret)
{
    if (!secret.empty()) {
        // Volatile keeps the compiler from dropping writes to bytes that nothing reads again.
        volatile char* bytes = secret.data();
        for (std::size_t i = 0; i < secret.size(); ++i)
            bytes[i] = 0;
    }
    secret.clear();
}
