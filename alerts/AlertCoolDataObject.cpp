/*
 * Fetches one table row by its id and turns it into a one-row record container. The two key
 * methods bound the request to that id, and the base class gets the scheme's column names. When a
 * row arrives, Convert builds the container's columns from the scheme through ReadFormat, then
 * reads the values in the same order. That order must match the requested names, because the row
 * is read front to back and not by name.
 */
#include "alerts/AlertCoolDataObject.h"

#include "tables/NewsDataObject.h"
#include "tables/RegistrySection.h"

#include "link/RowCursor.h"

#include <QByteArray>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t kAskSide = 4;

std::string JoinNames(const std::vector<std::pair<std::string, std::string>>& columns)
{
    std::string names;
    for (const auto& [name, format] : columns) {
        if (!names.empty())
            names += ',';
        names += name;
    }
    return names;
}

// A scheme format: its layout letter (how the row carries the value) and its type letter.
struct CoolColumnFormat {
    char layout = 0;
    char kind = 0;
    // Stays -1 for a type letter ReadFormat does not know; Convert adds the column all the same,
    // so container positions keep following scheme positions.
    std::int32_t type = -1;  // the container's column type
    std::int32_t digits = 0;
    std::int32_t decimals = 0;
};

CoolColumnFormat ReadFormat(const std::string& format)
{
    CoolColumnFormat f;
    if (format.size() < 2)
        return f;
    f.layout = format[0];
    // The type letter counts in either case, the layout letter does not; without the cast, tolower
    // would be undefined for a negative char.
    f.kind = static_cast<char>(std::tolower(static_cast<unsigned char>(format[1])));
    switch (f.kind) {
    case 'a':
    case 'c':
    case 'w': f.type = kColTextA; break;
    case 'i': f.type = kColInt; break;
    case 'u': f.type = kColUint; break;
    case 'o': f.type = kColTextW; break;
    case 't': f.type = kColMoment; break;
    case 'd':
    case 's': {
        f.type = AlertFormatFromType(format);
        if (f.type == 0)
            f.type = -1;
        // The type packs the digits into its high 16 bits and the decimals into its low 15:
        // 0x00120004 gives 18 digits and 4 decimals.
        f.digits = (f.type >> 16) & 0xFFFF;
        f.decimals = f.type & 0x7FFF;
        break;
    }
    default: break;
    }
    return f;
}

}  // namespace

// The id is both the first and the last key. Members are initialised in declaration order, so
// m_strColumns is joined before m_scheme takes the list by move; with m_scheme declared first, the
// names would come out empty.
CAlertCoolDataObject::CAlertCoolDataObject(const char* table, std::vector<std::pair<std::string, std::string>> columns,
                                           int id, std::uint32_t event, StreamRegistry& registry)
    : TDynamicDataSource<CAlertCoolItem>(table, JoinNames(columns).c_str(), "id", registry),
      m_strTable(table), m_strColumns(JoinNames(columns)), m_strKey("id"), m_strFirst(std::to_string(id)),
      m_strSecond(m_strFirst), m_nValue(event), m_scheme(std::move(columns))
{
    m_bWaitable = 1;
}

const char* CAlertCoolDataObject::GetKeyFrom(char* buffer)
{
    std::strcpy(buffer, m_strFirst.c_str());
    return buffer;
}

const char* CAlertCoolDataObject::GetKeyTo(char* buffer)
{
    std::strcpy(buffer, m_strSecond.c_str());
    return buffer;
}

void CAlertCoolDataObject::OnRowInsert(RowCursor& row)
{
    // Only the first row fills the container, but each row is inserted as an item, which
    // FetchAlertRow checks through GetCount.
    if (!m_bConverted) {
        Convert(row);
        m_bConverted = true;
    }
    InsertItem(CAlertCoolItem(row.GetRowId()));
}

void CAlertCoolDataObject::Convert(RowCursor& row)
{
    m_container.Clear();
    m_container.SetClassTag(m_strClass);
    m_container.SetTableName(QString::fromLatin1(m_strTable.c_str()));
    std::vector<CoolColumnFormat> formats;
    int isAsk = -1;
    int issueName = -1;
    int name = -1;
    for (const auto& [column, format] : m_scheme) {
        formats.push_back(ReadFormat(format));
        const CoolColumnFormat& f = formats.back();
        const int index = m_container.AddColumn(QString::fromLatin1(column.c_str()), f.type, f.digits, f.decimals);
        if (qstricmp(column.c_str(), "is_Ask") == 0)
            isAsk = index;
        else if (qstricmp(column.c_str(), "issue_name") == 0)
            issueName = index;
        else if (qstricmp(column.c_str(), "name") == 0)
            name = index;
    }
    // The extra columns go behind the scheme's, so the positions written by the loop below do not
    // shift. A scheme that already lists one, in any letter case, keeps its own column.
    if (isAsk < 0)
        isAsk = m_container.AddColumn(QStringLiteral("is_Ask"), kColUint, 0, 0);
    if (issueName < 0)
        issueName = m_container.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    m_container.AddRows(1);

    QString nameText;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const CoolColumnFormat& f = formats[i];
        const int column = static_cast<int>(i);
        switch (f.layout) {
        case '1':
        case '2':
        case '4': {
            const std::uint32_t value = f.layout == '1'   ? row.GetNextUint8()
                                        : f.layout == '2' ? row.GetNextUint16()
                                                          : row.GetNextUint32();
            // A signed column keeps its sign at its own width.
            std::int32_t number = static_cast<std::int32_t>(value);
            // The byte 0xFE becomes -2 in a signed column; without the narrow cast it would be
            // stored as 254.
            if (f.kind == 'i' && f.layout == '1')
                number = static_cast<std::int8_t>(value);
            else if (f.kind == 'i' && f.layout == '2')
                number = static_cast<std::int16_t>(value);
            m_container.SetInt(0, column, number);
            break;
        }
        case 'c': {
            const QString text = RegistryText(row);
            m_container.SetString(0, column, text);
            if (column == name)
                nameText = text;
            break;
        }
        case 'o': m_container.SetString(0, column, RowTextW(row)); break;
        case 't': {
            Moment moment{};
            row.GetNextTime(moment);
            m_container.SetMoment(0, column, &moment);
            break;
        }
        case '%': {
            std::uint8_t number[32] = {};
            const auto format = static_cast<BcdFormat>(f.type > 0 ? f.type : 0);
            // The number is read even without a known format, to bring the cursor to the next
            // column; it is stored only with one.
            row.GetNextBCD(number, format);
            if (f.type > 0)
                m_container.SetBCD(0, column, number, format);
            break;
        }
        default:
            // A column this layer cannot read ends the row: the following readings would be wrong.
            i = formats.size();
            break;
        }
    }
    // Also reached when an unreadable column ended the loop early. Both calls replace what the row
    // itself carried in these columns; event 4 or 6 gives is_Ask 1, event 1 gives 0.
    m_container.SetInt(0, isAsk, (m_nValue & kAskSide) ? 1 : 0);
    m_container.SetString(0, issueName, qstricmp(m_strTable.c_str(), "Issue") == 0 ? nameText : QString());
}
