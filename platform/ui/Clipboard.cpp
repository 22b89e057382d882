/*
 * Runs the open, empty, put, read and close sequence over QClipboard, with one session for the
 * whole process. Puts gather in a QMimeData the session owns, and a clone of it is published after
 * each put. Format ids become MIME types through the list of registered names, while the text
 * formats share one plain-text entry. The block helpers work on any QMimeData and need no open
 * session.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <utility>
#include <vector>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;
const QString kTextMime = QStringLiteral("text/plain");
const QString kFormatMime = QStringLiteral("application/x-vantor-clipformat");

// A name's position plus 0xC000 is its id. Names are only appended, so an id stays valid for the
// life of the process; removing or reordering entries would change what issued ids mean.
std::vector<QString>& RegisteredNames()
{
    static std::vector<QString> names;
    return names;
}

struct ClipboardSession {
    bool open = false;
    bool emptied = false;
    Hwnd owner;
    QMimeData* pending = nullptr;  // what the session put since it opened; published on every put
};

ClipboardSession& Session()
{
    static ClipboardSession session;
    return session;
}

CodePageDecoder& Decoder()
{
    static CodePageDecoder decoder = [](const QByteArray& bytes) { return QString::fromLatin1(bytes); };
    return decoder;
}

CodePageEncoder& Encoder()
{
    static CodePageEncoder encoder = [](const QString& text) { return text.toLatin1(); };
    return encoder;
}

QString Quote(const QString& name)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

bool IsText(UINT format)
{
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

// A block's text up to its first terminator.
QString TextOfBlock(UINT format, const QByteArray& block)
{
    if (format == CF_UNICODETEXT) {
        // An odd last byte is dropped: 5 bytes give 2 units.
        const qsizetype units = block.size() / 2;
        QString text;
        text.reserve(units);
        for (qsizetype i = 0; i < units; ++i) {
            // Low byte first: AC 20 gives U+20AC. The unsigned casts keep bytes of 0x80 and up
            // from sign-extending into the other half.
            const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(block[2 * i]) |
                                                     (static_cast<unsigned char>(block[2 * i + 1]) << 8));
            if (u == 0)
                break;
            text += QChar(u);
        }
        return text;
    }
    // A block without a terminator is decoded whole.
    const qsizetype end = block.indexOf('\0');
    return Decoder()(end < 0 ? block : block.left(end));
}

QByteArray BlockOfText(UINT format, const QString& text)
{
    if (format == CF_UNICODETEXT) {
        QByteArray block;
        block.reserve((text.size() + 1) * 2);
        for (const QChar c : text) {
            block += static_cast<char>(c.unicode() & 0xFF);
            block += static_cast<char>(c.unicode() >> 8);
        }
        // The terminator is a full UTF-16 unit, hence two zero bytes: "A" becomes 41 00 00 00.
        block += '\0';
        block += '\0';
        return block;
    }
    QByteArray block = Encoder()(text);
    block += '\0';
    return block;
}

QClipboard* SystemClipboard()
{
    // Null until the application object exists. OpenClipboard refuses then, which is why the calls
    // that need a session use the result without testing it.
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

void Publish(const QMimeData* pending)
{
    // QClipboard takes ownership of what it is given, so it gets a clone and the session's own
    // object stays usable for further puts.
    if (QClipboard* clipboard = SystemClipboard())
        clipboard->setMimeData(CloneMimeData(pending));
}

}  // namespace

UINT RegisterClipboardFormat(const QString& name)
{
    if (name.isEmpty())
        return 0;
    auto& names = RegisteredNames();
    // A name that differs only in letter case returns the first id, and the first spelling is the
    // one kept.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return kFirstRegistered + static_cast<UINT>(i);
    // The difference is 16383, so the list is full at 16384 names, the last having id 0xFFFF.
    if (names.size() > kLastRegistered - kFirstRegistered)
        return 0;
    names.push_back(name);
    return kFirstRegistered + static_cast<UINT>(names.size() - 1);
}

QString GetClipboardFormatName(UINT format)
{
    const auto& names = RegisteredNames();
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller ids.
    if (format < kFirstRegistered || format - kFirstRegistered >= names.size())
        return {};
    return names[format - kFirstRegistered];
}

QString ClipboardFormatMimeType(UINT format)
{
    if (IsText(format))
        return kTextMime;
    const QString name = GetClipboardFormatName(format);
    if (!name.isEmpty())
        return kFormatMime + QStringLiteral(";name=") + Quote(name);
    // Other standard formats travel by number: CF_BITMAP ends in ";id=2". Id 0 and unregistered
    // ids from 0xC000 up have no type, and puts of them fail.
    if (format > 0 && format < kFirstRegistered)
        return kFormatMime + QStringLiteral(";id=") + QString::number(format);
    return {};
}

void PutClipboardBlock(QMimeData* data, UINT format, const QByteArray& block)
{
    if (!data)
        return;
    if (IsText(format)) {
        // All text formats write the same entry, so the last text put replaces an earlier one,
        // whichever text format either used.
        data->setText(TextOfBlock(format, block));
        return;
    }
    const QString mime = ClipboardFormatMimeType(format);
    if (!mime.isEmpty())
        data->setData(mime, block);
}

bool HasClipboardBlock(const QMimeData* data, UINT format)
{
    if (!data)
        return false;
    if (IsText(format))
        return data->hasText();
    const QString mime = ClipboardFormatMimeType(format);
    return !mime.isEmpty() && data->hasFormat(mime);
}

std::optional<QByteArray> TakeClipboardBlock(const QMimeData* data, UINT format)
{
    if (!HasClipboardBlock(data, format))
        return std::nullopt;
    // The block is rebuilt from the shared text, so text put as CF_UNICODETEXT can be read as
    // CF_TEXT, encoded by the current code page.
    if (IsText(format))
        return BlockOfText(format, data->text());
    return data->data(ClipboardFormatMimeType(format));
}

QMimeData* CloneMimeData(const QMimeData* data)
{
    // The caller owns the copy; null data gives an empty object, not null.
    auto* copy = new QMimeData;
    if (!data)
        return copy;
    for (const QString& format : data->formats())
        copy->setData(format, data->data(format));
    return copy;
}

void SetClipboardCodePage(CodePageDecoder toUnicode, CodePageEncoder fromUnicode)
{
    // An empty function leaves that direction's converter as it is.
    if (toUnicode)
        Decoder() = std::move(toUnicode);
    if (fromUnicode)
        Encoder() = std::move(fromUnicode);
}

BOOL OpenClipboard(Hwnd owner)
{
    ClipboardSession& s = Session();
    if (s.open || !SystemClipboard())
        return FALSE;
    s.open = true;
    s.emptied = false;
    s.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardSession& s = Session();
    if (!s.open)
        return FALSE;
    s.open = false;
    s.emptied = false;
    // Only the session's working copy goes; what was published stays on the clipboard.
    delete std::exchange(s.pending, nullptr);
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardSession& s = Session();
    if (!s.open)
        return FALSE;
    // The fresh, empty object matters: with a null one, the next put would start from a clone of
    // the clipboard's contents.
    delete std::exchange(s.pending, new QMimeData);
    s.emptied = true;
    SystemClipboard()->clear();
    return TRUE;
}

BOOL SetClipboardData(UINT format, const QByteArray& block)
{
    ClipboardSession& s = Session();
    if (!s.open || ClipboardFormatMimeType(format).isEmpty())
        return FALSE;
    if (!s.pending) {
        // Putting without emptying first adds to what is there.
        s.pending = CloneMimeData(SystemClipboard()->mimeData());
    }
    PutClipboardBlock(s.pending, format, block);
    Publish(s.pending);
    return TRUE;
}

std::optional<QByteArray> GetClipboardData(UINT format)
{
    if (!Session().open)
        return std::nullopt;
    return TakeClipboardBlock(SystemClipboard()->mimeData(), format);
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    QClipboard* clipboard = SystemClipboard();
    return clipboard && HasClipboardBlock(clipboard->mimeData(), format) ? TRUE : FALSE;
}
