/*
 * Holds a table of typed columns and nullable cells in memory and turns it into one byte block and
 * back. Columns come first, then rows, then values, because adding a column drops the rows. Single
 * cells are reached through FindCell, where row -1 means row 0. Setters answer 0 when the cell
 * does not exist and 1 otherwise, even when the column's kind does not match and nothing is
 * stored. Serialize writes lengths and counts low byte first; Load checks each length against the
 * block's end and fills a separate container that replaces this one only on success.
 */
#include "tables/DataDriver.h"

#include "link/MomentText.h"
#include "platform/os/CodePage.h"
#include "tables/ValueText.h"

#include <cstring>
#include <limits>

namespace {


std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

void PutU32(DataBlock& out, std::uint32_t v)
{
    // Low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t ReadU32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads a block front to back; every read is checked against the block's end.
class BlockReader {
public:
    BlockReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Cannot wrap below zero, because pos_ moves only after a read has been found to fit.
    std::size_t Left() const { return size_ - pos_; }
    bool U32(std::uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = ReadU32(data_ + pos_);
        pos_ += 4;
        return true;
    }
    // Hands out a pointer into the block instead of a copy, so it serves only while the block
    // lives. Comparing n with Left() avoids the sum pos_ + n, which a huge n could overflow.
    bool Span(std::size_t n, const std::uint8_t*& p)
    {
        if (Left() < n)
            return false;
        p = data_ + pos_;
        pos_ += n;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The 8-bit text of a field: up to its NUL, never past the field.
std::string_view TextA(const std::uint8_t* p, std::size_t n)
{
    const void* nul = std::memchr(p, 0, n);
    const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : n;
    return {reinterpret_cast<const char*>(p), len};
}
std::u16string TextW(const std::uint8_t* p, std::size_t n)
{
    std::u16string text;
    // Stops at a NUL unit or at the last whole pair; an odd byte at the end is ignored.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const char16_t unit = static_cast<char16_t>(p[i] | p[i + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

std::vector<std::uint8_t> EncodeTextA(const QString& text)
{
    const std::string bytes = Utf16ToCodePage(ToU16(text));
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    // The NUL gives even an empty text one byte, which keeps it apart from a null cell, written
    // with length 0.
    data.push_back(0);
    return data;
}
std::vector<std::uint8_t> EncodeTextW(const QString& text)
{
    std::vector<std::uint8_t> data;
    // Two bytes a unit and two for the NUL: "AB" takes 6 bytes.
    data.reserve(2 * (static_cast<std::size_t>(text.size()) + 1));
    for (QChar c : text) {
        data.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c.unicode() >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

}  // namespace

bool IsIntColumn(std::int32_t type) { return type >= 0 && type <= 7; }
bool IsTextAColumn(std::int32_t type) { return type == kColTextA || type == kColTextA2; }
bool IsTextWColumn(std::int32_t type) { return type == kColTextW || type == kColTextW2; }
bool IsBcdColumn(std::int32_t type)
{
    if (type < kColFirstBcd)
        return false;
    const BcdFormat format = static_cast<BcdFormat>(type);
    // A format no decimal of ours has (more decimals than digits, absurd widths) has no kind.
    return BcdDigits(format) <= kMaxBcdDigits && BcdDecimals(format) <= BcdDigits(format);
}
// The number of bytes a value of this kind takes, or 0 for texts, byte strings and unknown kinds.
// Load uses it to refuse cells that are too short.
int DataColumnFixedSize(std::int32_t type)
{
    if (IsIntColumn(type) || type == kColFloat)
        return 4;
    switch (type) {
    case kColRaw8:
    case kColCallId:
    case kColDouble:
    case kColMoment:
    case kColFixed8:
        return 8;
    case kColFixed16:
        return 16;
    case kColFixed19:
        return 19;
    default:
        break;
    }
    if (IsBcdColumn(type))
        return BcdByteCount(static_cast<BcdFormat>(type));
    return 0;
}

CDataDriver::CDataDriver(const DataBlock& block) { Load(block); }

int CDataDriver::GetColumnCount() const { return static_cast<int>(columns_.size()); }
int CDataDriver::GetRowCount() const { return static_cast<int>(rowCount_); }

// Drops columns and rows; the table's names and version stay.
void CDataDriver::Clear()
{
    FreeCells();
    columns_.clear();
}

// The cells and the row count go together, since FindCell relies on cells_ holding exactly rows
// times columns entries.
void CDataDriver::FreeCells()
{
    cells_.clear();
    rowCount_ = 0;
}

int CDataDriver::GetHeaderSize() const
{
    std::size_t size = 0;
    // Each column is written as a 4-byte name length, the UTF-16 name with its 2-byte NUL and five
    // 4-byte properties, hence 26 beside the letters. A column named "AB" takes 30 bytes.
    for (const Column& c : columns_)
        size += 2 * static_cast<std::size_t>(c.name.size()) + 26;
    return static_cast<int>(size);
}

int CDataDriver::GetRowsSize() const
{
    std::size_t size = 0;
    // Each cell costs 4 bytes for its length, null or not, and then its data.
    for (const Cell& cell : cells_)
        size += 4 + (cell ? cell->size() : 0);
    return static_cast<int>(size);
}

int CDataDriver::AddColumn(const QString& name, std::int32_t type, std::int32_t precision, std::int32_t scale)
{
    return AddColumnEx(name, type, precision, scale, 0, 0);
}

int CDataDriver::AddColumnEx(const QString& name, std::int32_t type, std::int32_t precision, std::int32_t scale,
                             std::int32_t extra1, std::int32_t extra2)
{
    // A cell's place depends on the number of columns, so cells laid out for the old number cannot
    // stay.
    FreeCells();
    Column column;
    column.name = name;
    column.props[0] = type;
    column.props[1] = precision;
    column.props[2] = scale;
    column.props[3] = extra1;
    column.props[4] = extra2;
    columns_.push_back(std::move(column));
    return static_cast<int>(columns_.size()) - 1;
}

int CDataDriver::FindColumn(const QString& name) const
{
    // Names are compared with case, and of two equal ones the first is found.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int CDataDriver::GetColumnName(int column, QString& name) const
{
    name.clear();
    if (column < 0 || column >= GetColumnCount())
        return 0;
    name = columns_[static_cast<std::size_t>(column)].name;
    return 1;
}

std::int32_t CDataDriver::GetColumnProperty(int property, int column) const
{
    // Properties are numbered from 1: type, precision, scale and the two extras. The -1 for a bad
    // number or column looks the same as a stored -1.
    if (column < 0 || column >= GetColumnCount() || property < 1 || property > 5)
        return -1;
    return columns_[static_cast<std::size_t>(column)].props[property - 1];
}

// Appends n rows of null cells and returns the index of the last one: 3 rows added to an empty
// table give 2. Without columns, or with n not positive, nothing is added and the result is -1.
int CDataDriver::AddRows(int n)
{
    if (columns_.empty() || n <= 0)
        return -1;
    rowCount_ += static_cast<std::uint32_t>(n);
    // Cells lie row by row, so growing the vector leaves the earlier rows where they belong. It
    // may move the storage, though: a pointer from FindCell does not outlive this call.
    cells_.resize(static_cast<std::size_t>(rowCount_) * columns_.size());
    return static_cast<int>(rowCount_) - 1;
}

const CDataDriver::Cell* CDataDriver::FindCell(int row, int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return nullptr;
    // -1 stands for the first row, which serves tables used as a single record. With no rows the
    // test below still refuses it.
    if (row == -1)
        row = 0;
    if (row < 0 || static_cast<std::uint32_t>(row) >= rowCount_)
        return nullptr;
    // With 3 columns, row 2 and column 1 give cell 2 x 3 + 1 = 7.
    return &cells_[static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column)];
}

CDataDriver::Cell* CDataDriver::FindCell(int row, int column)
{
    return const_cast<Cell*>(static_cast<const CDataDriver*>(this)->FindCell(row, column));
}

// Takes the column first, unlike most methods here. A cell that does not exist answers 0, the same
// as one with a value.
int CDataDriver::IsCellNull(int column, int row) const
{
    const Cell* cell = FindCell(row, column);
    return cell && !*cell ? 1 : 0;
}

int CDataDriver::GetCellSize(int row, int column) const
{
    const Cell* cell = FindCell(row, column);
    return cell && *cell ? static_cast<int>((*cell)->size()) : 0;
}

int CDataDriver::SetInt(int row, int column, std::int32_t value)
{
    Cell* cell = FindCell(row, column);
    if (!cell)
        return 0;
    // FindCell has checked the column by now, so its type can be looked up. A column of another
    // kind is left alone and the call still returns 1.
    if (IsIntColumn(TypeOf(column))) {
        std::vector<std::uint8_t> data(4);
        for (int i = 0; i < 4; ++i)
            data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        *cell = std::move(data);
    }
    return 1;
}

// The common path of the setters for fixed-width values. The kind is compared before the pointer
// is looked at, so a null pointer empties the cell only in a column of the matching kind.
int CDataDriver::SetFixed(int row, int column, const void* bytes, std::size_t size, std::int32_t type)
{
    Cell* cell = FindCell(row, column);
    if (!cell)
        return 0;
    if (TypeOf(column) != type)
        return 1;
    if (!bytes) {
        cell->reset();
        return 1;
    }
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    *cell = std::vector<std::uint8_t>(p, p + size);
    return 1;
}

int CDataDriver::SetFloat(int row, int column, float value)
{
    static_assert(sizeof(float) == 4);
    return SetFixed(row, column, &value, 4, kColFloat);
}
int CDataDriver::SetDouble(int row, int column, double value)
{
    static_assert(sizeof(double) == 8);
    return SetFixed(row, column, &value, 8, kColDouble);
}
int CDataDriver::SetRawValue(int row, int column, const void* eightBytes, std::int32_t expectedType)
{
    // Other kinds are turned away before SetFixed, which would otherwise put 8 bytes into a column
    // of whatever width the caller named.
    if (expectedType != kColRaw8 && expectedType != kColCallId)
        return FindCell(row, column) ? 1 : 0;
    return SetFixed(row, column, eightBytes, 8, expectedType);
}
int CDataDriver::SetFixed16(int row, int column, const void* bytes) { return SetFixed(row, column, bytes, 16, kColFixed16); }
int CDataDriver::SetFixed19(int row, int column, const void* bytes) { return SetFixed(row, column, bytes, 19, kColFixed19); }
int CDataDriver::SetMoment(int row, int column, const Moment* moment) { return SetFixed(row, column, moment, 8, kColMoment); }
int CDataDriver::SetFixed8(int row, int column, const void* bytes) { return SetFixed(row, column, bytes, 8, kColFixed8); }

int CDataDriver::SetString(int row, int column, const QString& text)
{
    Cell* cell = FindCell(row, column);
    if (!cell)
        return 0;
    const std::int32_t type = TypeOf(column);
    if (IsTextAColumn(type))
        *cell = EncodeTextA(text);
    else if (IsTextWColumn(type))
        *cell = EncodeTextW(text);
    return 1;
}
int CDataDriver::SetStringA(int column, const char* text)
{
    // Writes to the first row. A null pointer is stored as an empty text, not as a null cell.
    return SetString(-1, column, TextFromUnits(CodePageToUtf16(text ? text : "")));
}
int CDataDriver::SetStringW(int column, const QString& text) { return SetString(-1, column, text); }
int CDataDriver::SetStringW(const QString& text, int column, int row) { return SetString(row, column, text); }

int CDataDriver::SetBytes(int row, int column, const void* bytes, std::size_t length)
{
    Cell* cell = FindCell(row, column);
    if (!cell)
        return 0;
    const std::int32_t type = TypeOf(column);
    if (type != kColBytes && type != kColBytes2)
        return 1;
    if (!bytes) {
        cell->reset();
        return 1;
    }
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    *cell = std::vector<std::uint8_t>(p, p + length);
    return 1;
}

int CDataDriver::SetBCD(int row, int column, const void* number, BcdFormat format)
{
    Cell* cell = FindCell(row, column);
    if (!cell)
        return 0;
    const std::int32_t type = TypeOf(column);
    if (!number || static_cast<BcdFormat>(type) != format || !IsBcdColumn(type) || IsBcdZero(number, format))
        return 1;
    const auto* p = static_cast<const std::uint8_t*>(number);
    *cell = std::vector<std::uint8_t>(p, p + BcdByteCount(format));
    return 1;
}

int CDataDriver::GetFixed(int row, int column, void* bytes, std::size_t size, std::int32_t type) const
{
    // The output is zeroed before the checks, so it holds zeros whenever no value is copied. That
    // includes a column of another kind, for which the result is still 1: a 1 means only that the
    // cell has a value.
    std::memset(bytes, 0, size);
    const Cell* cell = FindCell(row, column);
    if (!cell || !*cell)
        return 0;
    if (TypeOf(column) == type && (*cell)->size() >= size)
        std::memcpy(bytes, (*cell)->data(), size);
    return 1;
}

int CDataDriver::GetInt(int row, int column, std::int32_t& value) const
{
    value = 0;
    const Cell* cell = FindCell(row, column);
    if (!cell || !*cell)
        return 0;
    if (IsIntColumn(TypeOf(column)) && (*cell)->size() >= 4)
        value = static_cast<std::int32_t>(ReadU32((*cell)->data()));
    return 1;
}
int CDataDriver::GetFloat(int row, int column, float& value) const { return GetFixed(row, column, &value, 4, kColFloat); }
int CDataDriver::GetDouble(int row, int column, double& value) const { return GetFixed(row, column, &value, 8, kColDouble); }
int CDataDriver::GetRawValue(int row, int column, void* eightBytes, std::int32_t expectedType) const
{
    // -1 takes the place of a kind this method does not serve, so a column of that kind is not
    // read as eight raw bytes.
    if (expectedType != kColRaw8 && expectedType != kColCallId)
        expectedType = -1;
    return GetFixed(row, column, eightBytes, 8, expectedType);
}
int CDataDriver::GetFixed16(int row, int column, void* bytes) const { return GetFixed(row, column, bytes, 16, kColFixed16); }
int CDataDriver::GetFixed19(int row, int column, void* bytes) const { return GetFixed(row, column, bytes, 19, kColFixed19); }
int CDataDriver::GetFixed8(int row, int column, void* bytes) const { return GetFixed(row, column, bytes, 8, kColFixed8); }
int CDataDriver::GetMoment(int row, int column, Moment& moment) const { return GetFixed(row, column, &moment, 8, kColMoment); }

// Copies at most room bytes but reports the full size in length, so a length above room tells the
// caller that the value was cut: 10 bytes read into room for 4 copy 4 and report 10.
int CDataDriver::GetBytes(int row, int column, void* bytes, std::size_t room, std::size_t* length) const
{
    if (length)
        *length = 0;
    const Cell* cell = FindCell(row, column);
    if (!cell || !*cell)
        return 0;
    const std::int32_t type = TypeOf(column);
    if (type != kColBytes && type != kColBytes2)
        return 1;
    const std::size_t n = std::min(room, (*cell)->size());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n)
        std::memcpy(bytes, (*cell)->data(), n);
    if (length)
        *length = (*cell)->size();
    return 1;
}

// Unlike the other getters, this returns 1 for a null cell and gives zero. A column that is not
// decimal returns 0, and number is written only when the formats agree.
int CDataDriver::GetBCD(int row, int column, void* number, BcdFormat format) const
{
    const Cell* cell = FindCell(row, column);
    if (!cell)
        return 0;
    const std::int32_t type = TypeOf(column);
    if (!IsBcdColumn(type))
        return 0;
    // Only the column's own format is written: another format's buffer may be shorter.
    if (static_cast<BcdFormat>(type) != format)
        return 1;
    if (!*cell)
        SetBcdZero(number, format);
    else
        std::memcpy(number, (*cell)->data(), static_cast<std::size_t>(BcdByteCount(format)));
    return 1;
}

int CDataDriver::GetCellText(int row, int column, QString& text) const
{
    text.clear();
    const Cell* cell = FindCell(row, column);
    if (!cell)
        return 0;
    // A null cell exists, so it is a success with empty text; 0 is kept for a cell that does not
    // exist. Kinds without a branch below also give empty text and 1.
    if (!*cell)
        return 1;
    const std::vector<std::uint8_t>& data = **cell;
    const std::int32_t type = TypeOf(column);
    if (IsIntColumn(type)) {
        text = QString::number(static_cast<std::int32_t>(ReadU32(data.data())));
    } else if (IsTextAColumn(type)) {
        text = TextFromUnits(CodePageToUtf16(TextA(data.data(), data.size())));
    } else if (IsTextWColumn(type)) {
        text = TextFromUnits(TextW(data.data(), data.size()));
    } else if (IsBcdColumn(type)) {
        const BcdFormat format = static_cast<BcdFormat>(type);
        std::vector<char> buffer(static_cast<std::size_t>(BcdTextCapacity(format)));
        // Printed with the number of decimals the column's own format carries.
        BcdToTextA(buffer.data(), data.data(), format, BcdDecimals(format), true);
        text = QString::fromLatin1(buffer.data());
    } else if (type == kColMoment) {
        Moment m{};
        std::memcpy(&m, data.data(), sizeof m);
        if (!IsMomentNull(m))
            text = FormatMomentDateTime(m);
    }
    return 1;
}

// Drops the status: a missing cell and a null one both give an empty text.
QString CDataDriver::GetCellText(int row, int column) const
{
    QString text;
    GetCellText(row, column, text);
    return text;
}

int CDataDriver::GetBCDText(int column, QString& text, int decimals, bool forcePoint) const
{
    text.clear();
    if (!FindCell(-1, column))
        return 0;
    const std::int32_t type = TypeOf(column);
    if (!IsBcdColumn(type))
        return 1;
    const BcdFormat format = static_cast<BcdFormat>(type);
    std::vector<std::uint8_t> number(static_cast<std::size_t>(BcdByteCount(format)));
    // The result needs no check: the cell and its decimal kind were tested above. A null cell is
    // printed as zero.
    GetBCD(-1, column, number.data(), format);
    // Must come before the buffer is sized, because the capacity is worked out from the same
    // decimals that are then printed.
    decimals = std::clamp(decimals, -1, kMaxBcdDigits);
    std::vector<char> buffer(static_cast<std::size_t>(BcdTextCapacity(format, decimals)));
    BcdToTextA(buffer.data(), number.data(), format, decimals, forcePoint);
    text = QString::fromLatin1(buffer.data());
    return 1;
}

DataBlock CDataDriver::Serialize() const
{
    const std::string tag = Utf16ToCodePage(ToU16(classTag_));
    const std::string table = Utf16ToCodePage(ToU16(tableName_));
    DataBlock block;
    // The 22 bytes are the version (4), two name lengths (8), two NULs (2), the column count (4)
    // and the row count (4). The figure only saves reallocations; the block grows if it is too
    // small.
    block.reserve(static_cast<std::size_t>(GetHeaderSize()) + static_cast<std::size_t>(GetRowsSize()) + tag.size() +
                  table.size() + 22 + kDataBlockSlack);
    // A version of -1 goes out as 1, the one version Load accepts.
    PutU32(block, version_ == -1 ? 1u : static_cast<std::uint32_t>(version_));
    // The class tag comes before the table name, and each length counts the NUL. Load and
    // ReadTransferNames depend on this order.
    for (const std::string* text : {&tag, &table}) {
        PutU32(block, static_cast<std::uint32_t>(text->size() + 1));
        block.insert(block.end(), text->begin(), text->end());
        block.push_back(0);
    }
    PutU32(block, static_cast<std::uint32_t>(columns_.size()));
    for (const Column& c : columns_) {
        const std::vector<std::uint8_t> name = EncodeTextW(c.name);
        PutU32(block, static_cast<std::uint32_t>(name.size()));
        block.insert(block.end(), name.begin(), name.end());
        for (std::int32_t p : c.props)
            PutU32(block, static_cast<std::uint32_t>(p));
    }
    PutU32(block, rowCount_);
    for (const Cell& cell : cells_) {
        // A null cell and an empty byte string both write length 0, and Load makes a null cell of
        // either.
        PutU32(block, cell ? static_cast<std::uint32_t>(cell->size()) : 0u);
        if (cell)
            block.insert(block.end(), cell->begin(), cell->end());
    }
    // Zero bytes after the last cell. Load does not look at what follows the cells, so they do no
    // harm there.
    block.resize(block.size() + kDataBlockSlack, 0);
    return block;
}

int CDataDriver::Load(const DataBlock& block, std::string* error) { return Load(block.data(), block.size(), error); }

int CDataDriver::Load(const std::uint8_t* data, std::size_t size, std::string* error)
{
    auto refuse = [&](const char* why) {
        if (error)
            *error = why;
        return 0;
    };
    BlockReader in(data, size);
    std::uint32_t version = 0;
    if (!data || !in.U32(version))
        return refuse("the block is shorter than its version");
    if (version != 1) {
        // The foreign version number is kept although the rest of the table stays as it was.
        version_ = static_cast<std::int32_t>(version);
        return refuse("the block's version is not 1");
    }

    // Everything is read into a new container first, so a damaged block changes nothing.
    CDataDriver loaded;
    loaded.version_ = 1;
    // The selector is not part of the block, so it is carried over; the final assignment would
    // otherwise lose it.
    loaded.partSelector_ = partSelector_;
    for (QString* name : {&loaded.classTag_, &loaded.tableName_}) {
        std::uint32_t length = 0;
        const std::uint8_t* text = nullptr;
        // A length of 0 is refused because even an empty name is written with its NUL.
        if (!in.U32(length) || length == 0 || !in.Span(length, text))
            return refuse("a name runs past the end of the block");
        *name = TextFromUnits(CodePageToUtf16(TextA(text, length)));
    }
    std::uint32_t n = 0;
    // The smallest column Serialize writes takes 26 bytes, so a count the remaining bytes cannot
    // hold is refused before memory is reserved for it.
    if (!in.U32(n) || n > in.Left() / 26)
        return refuse("the column count runs past the end of the block");
    loaded.columns_.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t length = 0;
        const std::uint8_t* name = nullptr;
        const std::uint8_t* props = nullptr;
        if (!in.U32(length) || !in.Span(length, name) || !in.Span(20, props))
            return refuse("a column runs past the end of the block");
        Column column;
        column.name = TextFromUnits(TextW(name, length));
        for (int p = 0; p < 5; ++p)
            column.props[p] = static_cast<std::int32_t>(ReadU32(props + 4 * p));
        loaded.columns_.push_back(std::move(column));
    }
    std::uint32_t rows = 0;
    if (!in.U32(rows))
        return refuse("the row count runs past the end of the block");
    // A table without columns has no cells to read, so its row count is ignored and it loads with
    // no rows.
    if (n != 0) {
        // Each cell needs at least its 4-byte length, which bounds the memory AddRows may claim.
        // The product is taken in 64 bits: 65536 rows by 65536 columns would wrap to 0 in 32.
        if (static_cast<std::uint64_t>(rows) * n > in.Left() / 4)
            return refuse("the rows run past the end of the block");
        if (rows > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
            return refuse("too many rows");
        loaded.AddRows(static_cast<int>(rows));
    }
    for (std::uint32_t r = 0; n != 0 && r < rows; ++r) {
        for (std::uint32_t c = 0; c < n; ++c) {
            std::uint32_t s = 0;
            const std::uint8_t* cell = nullptr;
            if (!in.U32(s) || !in.Span(s, cell))
                return refuse("a cell runs past the end of the block");
            // The cells made by AddRows start out null, so length 0 needs no write.
            if (s == 0)
                continue;
            const int row = static_cast<int>(r);
            const int col = static_cast<int>(c);
            const std::int32_t type = loaded.TypeOf(col);
            // A cell may be longer than its kind needs, and the surplus is dropped, but a shorter
            // one is refused before the branches below read its full width. Cells of an unknown
            // kind have no branch and stay null.
            const int fixed = DataColumnFixedSize(type);
            if (fixed > 0 && s < static_cast<std::uint32_t>(fixed))
                return refuse("a cell is shorter than its column's kind");
            if (IsIntColumn(type)) {
                loaded.SetInt(row, col, static_cast<std::int32_t>(ReadU32(cell)));
            } else if (IsTextAColumn(type)) {
                *loaded.FindCell(row, col) = EncodeTextA(TextFromUnits(CodePageToUtf16(TextA(cell, s))));
            } else if (IsTextWColumn(type)) {
                loaded.SetString(row, col, TextFromUnits(TextW(cell, s)));
            } else if (type == kColBytes || type == kColBytes2) {
                loaded.SetBytes(row, col, cell, s);
            } else if (IsBcdColumn(type)) {
                // Checked before it is stored, so later arithmetic and printing do not meet
                // malformed digits.
                if (!IsResultOk(ValidateBcd(cell, static_cast<BcdFormat>(type))))
                    return refuse("a decimal cell holds no valid decimal");
                // A zero leaves the new cell null, which GetBCD reads back as zero.
                loaded.SetBCD(row, col, cell, static_cast<BcdFormat>(type));
            } else if (fixed > 0) {
                *loaded.FindCell(row, col) = std::vector<std::uint8_t>(cell, cell + fixed);
            }
        }
    }
    *this = std::move(loaded);
    return 1;
}

// Reads the names alone, leaving columns and rows undecoded. The tag is read first, as Serialize
// writes it, although the parameters come in the other order.
bool ReadTransferNames(const DataBlock& block, QString& tableName, QString& classTag)
{
    tableName.clear();
    classTag.clear();
    BlockReader in(block.data(), block.size());
    std::uint32_t version = 0;
    std::uint32_t length = 0;
    const std::uint8_t* text = nullptr;
    if (!in.U32(version) || !in.U32(length) || length == 0 || !in.Span(length, text))
        return false;
    classTag = TextFromUnits(CodePageToUtf16(TextA(text, length)));
    // In a block of another version only the tag is read: the result is true and the table name
    // stays empty.
    if (version != 1)
        return true;
    // A failure here returns false with the class tag already filled in.
    if (!in.U32(length) || length == 0 || !in.Span(length, text))
        return false;
    tableName = TextFromUnits(CodePageToUtf16(TextA(text, length)));
    return true;
}
