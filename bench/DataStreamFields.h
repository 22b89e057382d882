#pragma once
// Qt's serializer over a record's fields, the anchor of the record and transaction codecs: numbers and
// characters as QDataStream writes them, texts as their bytes after a length, price blocks and
// moments as raw bytes. A stream over a QBuffer that is rewound every time, so that neither side
// allocates per record.
#include "link/Moment.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
void PutDataStreamField(QDataStream& s, const T& field)
{
    if constexpr (std::is_same_v<T, Moment>) {
        s.writeRawData(reinterpret_cast<const char*>(&field), sizeof field);
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>) {
        s.writeBytes(field, static_cast<qsizetype>(strnlen(field, sizeof field)));
    } else if constexpr (std::is_array_v<T>) {
        s.writeRawData(reinterpret_cast<const char*>(field), sizeof field);
    } else if constexpr (sizeof(T) == 1) {
        s << static_cast<quint8>(field);
    } else if constexpr (sizeof(T) == 2) {
        s << static_cast<quint16>(field);
    } else {
        s << static_cast<quint32>(field);
    }
}

template <typename T>
void GetDataStreamField(QDataStream& s, T& field)
{
    if constexpr (std::is_same_v<T, Moment> || (std::is_array_v<T> && !std::is_same_v<std::remove_extent_t<T>, char>)) {
        s.readRawData(reinterpret_cast<char*>(&field), sizeof field);
    } else if constexpr (std::is_array_v<T>) {
        quint32 length = 0;
        s >> length;
        const quint32 kept = length < sizeof field ? length : sizeof field - 1;
        s.readRawData(field, static_cast<int>(kept));
        s.skipRawData(static_cast<int>(length - kept));
        field[kept] = 0;
    } else {
        using Unsigned = std::conditional_t<sizeof(T) == 1, quint8, std::conditional_t<sizeof(T) == 2, quint16, quint32>>;
        Unsigned value = 0;
        s >> value;
        field = static_cast<T>(value);
    }
}

// Writes or reads the fields that `visit(record, fn)` hands to fn, in that order.
class DataStreamRecord {
public:
    DataStreamRecord() : buffer_(&bytes_) { buffer_.open(QIODevice::ReadWrite); }

    template <typename Record, typename Visit>
    void Write(const Record& record, Visit visit)
    {
        buffer_.seek(0);
        visit(record, [this](const auto&... fields) { (PutDataStreamField(stream_, fields), ...); });
    }
    template <typename Record, typename Visit>
    bool Read(Record& record, Visit visit)
    {
        buffer_.seek(0);
        stream_.resetStatus();
        visit(record, [this](auto&... fields) { (GetDataStreamField(stream_, fields), ...); });
        return stream_.status() == QDataStream::Ok;
    }
    qint64 Size() const { return buffer_.pos(); }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QDataStream stream_{&buffer_};
};
