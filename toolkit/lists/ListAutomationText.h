#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The clipboard texts by which outside test and automation tools talk to a list (ID_GET_COUNT,
// ID_GET_DATA, ID_SET_KEY): plain 8-bit text in the program's code page, fields between "$$".

// A column caption as the texts carry it: without its leading white space.
QString AutomationCaption(const QString& caption);

// "$ListViewCount$$<rows>$".
QString ListCountText(long rows);

// "$$LeftUp_Y$$<y>$$", then for each cell its caption (leading white space removed), "$$", its text, "$$".
QString ListDataText(int focusRowTop, const std::vector<std::pair<QString, QString>>& cells);

// One "name$$value" of an ID_SET_KEY text, in the program's code page.
struct ListKeyPair {
    std::string name;
    std::string value;
    friend bool operator==(const ListKeyPair&, const ListKeyPair&) = default;
};

// The longest name or value an ID_SET_KEY text may hold.
inline constexpr std::size_t kListKeyFieldMax = 255;

// The pairs of "$$name1$$value1$$name2$$value2$$" in order: at each "$$" followed by more text, a name up
// to the next '$', "$$", a value up to the next '$' (or the end). A name without the "$$" after it ends the
// text. nullopt, and so nothing selected, for a text that does not begin with "$$" or holds a name or a
// value longer than kListKeyFieldMax. The text ends at its first NUL.
std::optional<std::vector<ListKeyPair>> ParseListKeyText(std::string_view text);
