/*
 * Builds and parses texts whose fields are separated by "$$". The parser keeps one position, at,
 * which both the marks and the field lambda move forward, so marks and fields have to be read in
 * strict alternation.
 */
#include "toolkit/lists/ListAutomationText.h"

namespace {

constexpr std::string_view kMark = "$$";

}  // namespace

QString AutomationCaption(const QString& caption)
{
    qsizetype start = 0;
    while (start < caption.size() && caption.at(start).isSpace())
        ++start;
    return caption.mid(start);
}

QString ListCountText(long rows)
{
    return QStringLiteral("$ListViewCount$$%1$").arg(rows);
}

QString ListDataText(int focusRowTop, const std::vector<std::pair<QString, QString>>& cells)
{
    QString text = QStringLiteral("$$LeftUp_Y$$%1$$").arg(focusRowTop);
    for (const auto& [caption, value] : cells) {
        text += AutomationCaption(caption);
        text += QLatin1String("$$");
        text += value;
        text += QLatin1String("$$");
    }
    return text;
}

std::optional<std::vector<ListKeyPair>> ParseListKeyText(std::string_view text)
{
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (!text.starts_with(kMark))
        return std::nullopt;
    std::vector<ListKeyPair> pairs;
    std::size_t at = 0;
    // A field runs to the next '$' or to the end.
    const auto field = [&](std::string& out) {
        // Without a further '$' find gives npos, which min turns into the text's length.
        const std::size_t end = std::min(text.find('$', at), text.size());
        if (end - at > kListKeyFieldMax)
            return false;
        out.assign(text.substr(at, end - at));
        at = end;
        return true;
    };
    // Text must remain after the mark, so a closing "$$" opens no empty pair. For "$$A$$1$$" the
    // position goes 0, 2, 3, 5, 6 and the loop ends, as 6 + 2 is the size 8.
    while (at + kMark.size() < text.size() && text.substr(at).starts_with(kMark)) {
        at += kMark.size();
        ListKeyPair pair;
        if (!field(pair.name))
            return std::nullopt;
        // Pairs already read are kept here, whereas a field that is too long discards the whole
        // text.
        if (!text.substr(at).starts_with(kMark))
            break;
        at += kMark.size();
        if (!field(pair.value))
            return std::nullopt;
        pairs.push_back(std::move(pair));
    }
    return pairs;
}
