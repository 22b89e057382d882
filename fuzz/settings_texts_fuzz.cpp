// Texts of the user's settings and filters that the tables read: the customers and market-making
// filter sections ("key=value;value;...;") and the default customers, a filter's "UseFilter", the
// input history's section, the workstation filter text ("part;part;..."), the events filter (its
// severity as typed) and the words of the generic text filter.
// Input: byte 0 picks the text; the rest is it (a settings file, or texts separated by NUL bytes).
// Checks: a default customer is always one its key's list allows; the history keeps at most its
// capacity, no blank item and no two equal; a filter's own text passes it; nothing else happens.
#include "platform/os/Profile.h"
#include "tables/DataFilter.h"
#include "tables/EventsDataObject.h"
#include "tables/FilteredDataSource.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"
#include "tables/Workstation.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fuzz_support::Check;

std::vector<QString> Fields(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::vector<QString> fields;
    std::string text;
    for (std::size_t i = 0; i < size && fields.size() + 1 < count; ++i) {
        if (data[i] == 0) {
            fields.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            text.clear();
        } else {
            text += static_cast<char>(data[i]);
        }
    }
    fields.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    fields.resize(count);
    return fields;
}

const std::string& ProfileFile()
{
    static const fuzz_support::Folder folder("settings_fuzz_");
    static const std::string file = folder.Path() + "/USER.ini";
    return file;
}

// The settings the tables read are the input's file; nothing is written back (a settings file of
// the fuzzer is no user's).
class FuzzServices final : public TableServices {
public:
    std::string GetProfilePath() override { return ProfileFile(); }
    bool WriteProfileString(const char*, const char*, const char*) override { return false; }
};

void WriteProfile(const std::uint8_t* data, std::size_t size)
{
    static FuzzServices services;
    SetTableServices(&services);
    fuzz_support::WriteFile(ProfileFile(), data, size);
}

class UseFilter final : public ItfDataFilter {
public:
    bool Accept(const void*) override { return true; }
    void Reset() override {}
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }
};

void Filters(const std::uint8_t* data, std::size_t size)
{
    WriteProfile(data, size);
    const CCustomersFilter customers;
    for (const std::string& key : GetPrivateProfileKeyNames("DefaultCustomers", ProfileFile())) {
        const QString k = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).trimmed();
        const QString chosen = customers.GetDefaultCustomer(k, QStringLiteral("\x01"), {});
        if (chosen != QStringLiteral("\x01"))
            Check(customers.IsAllowed(k, {}, chosen));
    }
    CMarketMakingFilter marketMaking;
    marketMaking.Load();
    (void)marketMaking.IsAllowed(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
    UseFilter use;
    use.LoadSettings("CustomersFilter");
    use.LoadSettings("MarketMakingFilter");
}

void History(const std::uint8_t* data, std::size_t size)
{
    std::string file = "[Memo]\n";
    file.append(reinterpret_cast<const char*>(data), size);
    WriteProfile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    CInputHistory history("Memo");
    const QStringList items = history.Items();
    Check(history.Capacity() >= 0 && history.Capacity() <= kInputHistoryCapacityLimit);
    Check(items.size() <= std::max(history.Capacity(), 0));
    for (qsizetype i = 0; i < items.size(); ++i) {
        Check(!items[i].trimmed().isEmpty());
        for (qsizetype j = i + 1; j < items.size(); ++j)
            Check(items[i] != items[j]);
    }
}

void Workstation(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QString> f = Fields(data, size, 4);
    CWorkstationItem item(f[0], f[1]);
    item.properties = f[2];
    (void)WorkstationPassesFilter(item, f[3].toUpper());
    Check(WorkstationPassesFilter(item, QString()));
    Check(WorkstationPassesFilter(item, (f[0] + u';' + f[1]).toUpper()) ||
          f[0].contains(u';') || f[1].contains(u';'));
}

void Events(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QString> f = Fields(data, size, 7);
    EventData filter;
    filter.mode = size > 0 ? data[0] % 4 : 1;
    filter.firm = f[0];
    filter.wks = f[1];
    filter.category = f[2];
    filter.m_strSeverity = f[3];
    filter.in_msg = f[4];
    filter.out_msg = f[5];
    EventData event = filter;
    event.severity = std::atoi(f[6].toLatin1().constData());
    (void)EventPassesFilter(filter, event);
}

void Words(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QString> f = Fields(data, size, 2);
    (void)filtered_detail::TextPasses(f[0], f[1].toUpper());
    Check(filtered_detail::TextPasses(f[0], f[0].toUpper()));
    for (const QString& word : filtered_detail::FilterWords(f[1].toUpper()))
        Check(!word.isEmpty() && !word.contains(u' ') && !word.contains(u'\t'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 5) {
    case 0: Filters(data + 1, size - 1); break;
    case 1: History(data + 1, size - 1); break;
    case 2: Workstation(data + 1, size - 1); break;
    case 3: Events(data + 1, size - 1); break;
    default: Words(data + 1, size - 1); break;
    }
    return 0;
}
