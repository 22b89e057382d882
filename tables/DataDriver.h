#pragma once
// The record container: a self-describing set of records (class tag, table name, typed named
// columns, a grid of cells) in which records travel between windows by the clipboard and by drag
// and drop, and its block in the clipboard format "KVZ Universal Format".
//
// Made, filled, serialised or loaded, and destroyed within one operation on one thread: no lock.
// A block comes from outside the program (the clipboard, a drop), so Load checks every length and
// count against the block's size and refuses a damaged block whole, leaving the container as it was.
#include "link/Bcd.h"
#include "link/Moment.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using DataBlock = std::vector<std::uint8_t>;

inline constexpr const char* kUniversalFormatName = "KVZ Universal Format";
inline constexpr std::size_t kDataBlockSlack = 36;  // zero bytes after the content

// Column type codes. The codes of each pair behave alike; 65536 and above is a packed decimal whose
// code is its format word; 16, 17 and 24..65535 have no kind (never stored, written with size 0).
enum DataColumnType : std::int32_t {
    kColInt0 = 0,
    kColFlag = 1,       // exporters' one-byte flags (also 5)
    kColInt = 6,        // signed integers
    kColUint = 7,       // unsigned integers and record ids
    kColRaw8 = 8,
    kColCallId = 9,     // 8-byte opaque value (a call id)
    kColFloat = 10,
    kColDouble = 11,
    kColFixed16 = 12,
    kColFixed19 = 13,
    kColMoment = 14,
    kColFixed8 = 15,
    kColTextA = 18,     // 8-bit text in the exchange's code page
    kColTextA2 = 19,
    kColTextW = 20,     // UTF-16 text
    kColTextW2 = 21,
    kColBytes = 22,
    kColBytes2 = 23,
    kColFirstBcd = 0x10000,
};

class CDataDriver {
public:
    CDataDriver() = default;
    // An empty container, then Load of the block (which may refuse it).
    explicit CDataDriver(const DataBlock& block);
    virtual ~CDataDriver() = default;
    CDataDriver(const CDataDriver&) = default;
    CDataDriver& operator=(const CDataDriver&) = default;

    // The block of the container; the caller owns it.
    virtual DataBlock Serialize() const;
    // 1, or 0 when the block is not version 1 or is damaged (error says why); a refused block
    // changes nothing.
    virtual int Load(const DataBlock& block, std::string* error = nullptr);
    int Load(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
    virtual int GetColumnCount() const;
    virtual int GetRowCount() const;
    // Frees the cells and the columns; the names and the version stay.
    virtual void Clear();
    // Frees the rows.
    virtual void FreeCells();
    virtual int GetHeaderSize() const;
    virtual int GetRowsSize() const;

    std::int32_t Version() const { return version_; }
    const QString& ClassTag() const { return classTag_; }
    const QString& TableName() const { return tableName_; }
    void SetClassTag(const QString& tag) { classTag_ = tag; }
    void SetTableName(const QString& name) { tableName_ = name; }
    // Which part of a record made of sub-blocks is being exported; the container never reads it.
    int PartSelector() const { return partSelector_; }
    void SetPartSelector(int part) { partSelector_ = part; }

    // Columns come before rows: adding one frees every row.
    int AddColumn(const QString& name, std::int32_t type, std::int32_t precision, std::int32_t scale);
    int AddColumnEx(const QString& name, std::int32_t type, std::int32_t precision, std::int32_t scale,
                    std::int32_t extra1, std::int32_t extra2);
    int FindColumn(const QString& name) const;
    int GetColumnName(int column, QString& name) const;
    // Property 1..5 (type, precision, scale, extra 1, extra 2); -1 for any other or a missing column.
    std::int32_t GetColumnProperty(int property, int column) const;

    // Appends n rows of null cells; the index of the last one, or -1 (no columns, or n <= 0).
    int AddRows(int n);

    // Row -1 is the current row (row 0). Setters: 0 when the cell does not exist, else 1 (a type that
    // does not fit leaves the cell as it was).
    int SetInt(int row, int column, std::int32_t value);
    int SetFloat(int row, int column, float value);
    int SetDouble(int row, int column, double value);
    int SetRawValue(int row, int column, const void* eightBytes, std::int32_t expectedType);
    int SetFixed16(int row, int column, const void* bytes);
    int SetFixed19(int row, int column, const void* bytes);
    int SetMoment(int row, int column, const Moment* moment);
    int SetFixed8(int row, int column, const void* bytes);
    int SetString(int row, int column, const QString& text);
    int SetStringA(int column, const char* text);
    int SetStringW(int column, const QString& text);
    int SetStringW(const QString& text, int column, int row);
    int SetBytes(int row, int column, const void* bytes, std::size_t length);
    // A zero or missing decimal leaves the cell as it was.
    int SetBCD(int row, int column, const void* number, BcdFormat format);

    // Getters clear the output, then give 0 for a missing or null cell, else 1 (the output stays
    // cleared when the type does not fit).
    int GetInt(int row, int column, std::int32_t& value) const;
    int GetFloat(int row, int column, float& value) const;
    int GetDouble(int row, int column, double& value) const;
    int GetRawValue(int row, int column, void* eightBytes, std::int32_t expectedType) const;
    int GetFixed16(int row, int column, void* bytes) const;
    int GetFixed19(int row, int column, void* bytes) const;
    int GetFixed8(int row, int column, void* bytes) const;
    int GetMoment(int row, int column, Moment& moment) const;
    // Copies at most `room` bytes; the cell's size in `length`.
    int GetBytes(int row, int column, void* bytes, std::size_t room, std::size_t* length = nullptr) const;
    // 0 when the cell is missing or its column is not a decimal; else 1. The value (zero for a null
    // cell) is written only when the format asked for is the column's own.
    int GetBCD(int row, int column, void* number, BcdFormat format) const;

    int GetCellText(int row, int column, QString& text) const;
    QString GetCellText(int row, int column) const;
    int GetBCDText(int column, QString& text, int decimals, bool forcePoint) const;

    // 1 only for an existing null cell.
    int IsCellNull(int column, int row) const;
    // Data bytes of one cell in the block (0 for a null cell and for the kinds without data).
    int GetCellSize(int row, int column) const;

    friend bool operator==(const CDataDriver&, const CDataDriver&) = default;

private:
    struct Column {
        QString name;
        std::int32_t props[5] = {};  // type, precision, scale, extra 1, extra 2
        friend bool operator==(const Column&, const Column&) = default;
    };
    using Cell = std::optional<std::vector<std::uint8_t>>;

    const Cell* FindCell(int row, int column) const;
    Cell* FindCell(int row, int column);
    std::int32_t TypeOf(int column) const { return columns_[static_cast<std::size_t>(column)].props[0]; }
    int SetFixed(int row, int column, const void* bytes, std::size_t size, std::int32_t type);
    int GetFixed(int row, int column, void* bytes, std::size_t size, std::int32_t type) const;

    std::vector<Column> columns_;
    std::vector<Cell> cells_;  // row-major, R x N
    std::uint32_t rowCount_ = 0;
    std::int32_t version_ = -1;
    QString classTag_;
    QString tableName_;
    int partSelector_ = 0;
};

// The data size of a column kind that has a fixed one (0 for the variable and the no-data kinds).
int DataColumnFixedSize(std::int32_t type);
bool IsBcdColumn(std::int32_t type);
bool IsTextAColumn(std::int32_t type);
bool IsTextWColumn(std::int32_t type);
bool IsIntColumn(std::int32_t type);

// Reads the class tag and the table name of a block without loading it: false when the block is
// too short or damaged; the table name only from a version 1 block.
bool ReadTransferNames(const DataBlock& block, QString& tableName, QString& classTag);
