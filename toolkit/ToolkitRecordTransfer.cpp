/*
 * Carries record blocks to and from the clipboard and drag and drop, copying their bytes unchanged
 * between the two container types. Writing, reading and dragging take the format id from the same
 * function, so they agree on it. Each clipboard operation opens and closes the clipboard within
 * one call.
 */
#include "toolkit/ToolkitRecordTransfer.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"

#include <QApplication>
#include <QByteArray>

namespace {

QByteArray ToBytes(const DataBlock& block)
{
    return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

DataBlock FromBytes(const QByteArray& bytes)
{
    return DataBlock(bytes.begin(), bytes.end());
}

// Unicode text as its clipboard block: UTF-16LE with the terminating zero.
QByteArray UnicodeTextBlock(const QString& text)
{
    QByteArray bytes;
    // Two bytes for each UTF-16 unit and two for the terminator: "AB" takes 6 bytes, 41 00 42 00
    // 00 00.
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

// Open, empty, put, close: the clipboard is held for this call only.
bool PutBlocks(const DataBlock& block, const QString* text)
{
    if (!OpenClipboard())
        return false;
    // Emptying comes first, since it would otherwise discard the new block; if it fails, nothing
    // is put.
    bool put = EmptyClipboard() && SetClipboardData(UniversalClipboardFormat(), ToBytes(block));
    // The result covers both formats: when only the text fails, the answer is false although the
    // record block has already been put.
    if (put && text)
        put = SetClipboardData(CF_UNICODETEXT, UnicodeTextBlock(*text));
    CloseClipboard();
    return put;
}

}  // namespace

UINT UniversalClipboardFormat()
{
    static const UINT format = RegisterClipboardFormat(QString::fromLatin1(kUniversalFormatName));
    return format;
}

bool CToolkitRecordTransfer::PutOnClipboard(const DataBlock& block)
{
    return PutBlocks(block, nullptr);
}

bool CToolkitRecordTransfer::PutOnClipboardWithText(const DataBlock& block, const QString& text)
{
    return PutBlocks(block, &text);
}

std::optional<DataBlock> CToolkitRecordTransfer::ReadClipboard()
{
    if (!OpenClipboard())
        return std::nullopt;
    const std::optional<QByteArray> bytes = GetClipboardData(UniversalClipboardFormat());
    // Closed before the result is tested, so the clipboard is also released when it holds no
    // record block.
    CloseClipboard();
    if (!bytes)
        return std::nullopt;
    return FromBytes(*bytes);
}

bool CToolkitRecordTransfer::DragCopy(const DataBlock& block)
{
    if (!qApp)
        return false;
    DragCopyEffect(block);
    // True means that a drag was attempted, not that anything was dropped; callers who need the
    // outcome use DragCopyEffect.
    return true;
}

std::uint32_t CToolkitRecordTransfer::DragCopyEffect(const DataBlock& block)
{
    if (!qApp)
        return DROPEFFECT_NONE;
    DataSource source;
    source.CacheGlobalData(UniversalClipboardFormat(), ToBytes(block));
    return source.DoDragDrop(DROPEFFECT_COPY, QApplication::focusWidget());
}

std::optional<DataBlock> CToolkitRecordDataObject::GetRecordBlock() const
{
    const std::optional<QByteArray> bytes = m_data.GetGlobalData(UniversalClipboardFormat());
    if (!bytes)
        return std::nullopt;
    return FromBytes(*bytes);
}
