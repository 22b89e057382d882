#pragma once
// The control texts of a local login, which the data server reads as "KEY=value" words:
//   "RELOGIN PWD=<password> EPWD=<extra> NAME=<user>"  (at most 127 bytes)
//   "RELOGIN NAME=<user>"                              (at most 63 bytes)
// A field that would change what the text says (a line break or other control character, or a
// blank followed by a word and '=') or that does not fit is refused with a reason; nothing is cut.
#include <QString>

#include <string>
#include <string_view>

inline constexpr std::size_t kLocalLoginTextSize = 128;
inline constexpr std::size_t kLocalLogoutTextSize = 64;

// Empty when the field may stand in a login text; else why not.
QString CheckLoginTextField(std::string_view field, const QString& what);
// True with the text; false with the reason.
bool MakeLocalLoginText(std::string_view user, std::string_view password, std::string_view extra, std::string& text,
                        QString& reason);
bool MakeLocalLogoutText(std::string_view user, std::string& text, QString& reason);
// Overwrites a secret before its memory is given back.
void WipeSecret(std::string& secret);
