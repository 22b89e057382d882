#pragma once
// The reports filter: which of the firm's trade reports the Reports page shows, by instrument, the day
// of the trade moment and of settlement, the firm's own side and kind of trade, the repo leg, the
// counterparty, the counterparty's workstation and the customer. Kept in a settings section
// ("ReportsFilter" for the Reports page) in the form the workstation has always written: dates as
// date-only texts in the user's locale, the repo flags under the word "Repo" of the current language.
//
// Accept runs on the stream threads under the registry lock: it reads the sections and the record (a
// group's members are copied into its section when the filter is loaded or edited) and keeps what it
// prepared from them for the next report: the two day intervals as packed days (worked out again when
// a section's mode or ends change) and the instrument group's members as bits of their hashes.
#include "trades/TradesFilter.h"

#include "toolkit/lists/FilterSection.h"

#include "tables/DataFilter.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

class CReportItem;
class StreamRegistry;
class Window;

// The kinds one side of the firm's own reports may have; the side letter ('P' purchases, 'S' sales)
// names the flags in the description: [PB], [SQ], ...
class CActPSSect : public CTypeSection {
public:
    CActPSSect(const QString& name, char side) : CTypeSection(name), m_strSide(QChar::fromLatin1(side)) {}

    QString Describe() override;

    QString m_strSide;
};

// The repo legs by the report's repo code (CReportItem::GetRepoCode); 1 shows. Keys: name + the code.
class CRepoSection : public CFilterSection {
public:
    // The codes in the order of their flags.
    static constexpr std::array<const char*, 8> kCodes{"LM", "BM", "LS", "BS", "AM", "RM", "AS", "RS"};

    explicit CRepoSection(const QString& name) : CFilterSection(name) {}

    void Save(const QString& section) override;
    void Load(const QString& section) override;
    QString Describe() override;
    void Clear() override { SetAll(1); }
    // The value is a repo code; an empty or unknown code never passes.
    bool Match(const QString& value) override;
    // Match of the report's repo code (CReportItem::GetRepoCode), without the code's text.
    bool MatchReport(const CReportItem& report) const;
    void SetAll(int value) { m_nFlags.fill(value); }
    bool AllFlags(int value) const;

    std::array<int, 8> m_nFlags{1, 1, 1, 1, 1, 1, 1, 1};
};

class CReportsFilter : public ItfDataFilter {
public:
    // Every section cleared, every act and repo flag set.
    CReportsFilter();

    // The record is a CReportItem.
    bool Accept(const void* record) override;
    bool AcceptReport(const CReportItem& report);
    // "UseFilter", then the nine sections in their order; every key is written.
    void SaveSettings(const char* section) override;
    void LoadSettings(const char* section) override;
    void Reset() override;
    // Runs "Set Filter for Reports" on this filter (over the dialog parent, when set); true after OK.
    bool EditDialog() override;
    QString GetDescription() override;

    bool AllActFlags(int value) const { return m_purchase.AllFive(value) && m_sale.AllFive(value); }

    // Where the dialog opens: over this window (none: the application's), its lists on this registry
    // (none: the program's).
    Window* m_pDialogParent = nullptr;
    StreamRegistry* m_pDialogRegistry = nullptr;

    CInstrumentSection m_instrument{QStringLiteral("Instrument")};
    CMomentSection m_moment{QStringLiteral("Trade Moment")};
    CMomentSection m_settle{QStringLiteral("Settle")};
    CActPSSect m_purchase{QStringLiteral("PAct"), 'P'};
    CActPSSect m_sale{QStringLiteral("SAct"), 'S'};
    CWksSection m_contra{QStringLiteral("Contra")};
    CWksSection m_wks{QStringLiteral("Workstation")};
    CCustomerSection m_customer{QStringLiteral("Customer")};
    CRepoSection m_repo;

    // To be called after the instrument group's members were changed in place (not through LoadSettings,
    // Reset or an assignment of the whole filter): Accept prepares them again.
    void SectionsChanged() { m_groupBits.Forget(); }

private:
    // The instrument group's members as bits of their names' hashes: an instrument whose bit is clear is
    // no member, found without a walk of the members' table. Prepared by the first Accept after a change;
    // a copy of the filter prepares its own.
    class GroupBits {
    public:
        GroupBits() = default;
        GroupBits(const GroupBits&) {}
        GroupBits& operator=(const GroupBits&)
        {
            Forget();
            return *this;
        }
        void Forget() { m_prepared = false; }
        void Prepare(const FilterMembers& members)
        {
            if (!m_prepared)
                Fill(members);
        }
        bool MayHold(const QString& name) const
        {
            const std::size_t slot = Slot(name);
            return ((m_bits[slot / 64] >> (slot % 64)) & 1) != 0;
        }

    private:
        void Fill(const FilterMembers& members);
        // The name four characters at a time, each block read whole (a short block repeats its last
        // character), so that a short code costs the same few steps whatever its length.
        [[gnu::always_inline]] static std::size_t Slot(const QString& name)
        {
            const qsizetype size = name.size();
            const char16_t* text = reinterpret_cast<const char16_t*>(name.constData());
            std::uint64_t h = static_cast<std::uint64_t>(size);
            for (qsizetype i = 0; i < size; i += 4) {
                const qsizetype last = size - 1;
                const std::uint64_t block = std::uint64_t{text[i]} | std::uint64_t{text[std::min(i + 1, last)]} << 16 |
                                            std::uint64_t{text[std::min(i + 2, last)]} << 32 |
                                            std::uint64_t{text[std::min(i + 3, last)]} << 48;
                h = (h ^ block) * 0x9E3779B97F4A7C15ull;
                h ^= h >> 32;
            }
            return static_cast<std::size_t>((h * 0xC4CEB9FE1A85EC53ull) >> 52);
        }

        bool m_prepared = false;
        std::array<std::uint64_t, 64> m_bits{};
    };

    // The side and kind of a plain report, or its repo leg.
    bool AcceptSideAndKind(const CReportItem& report) const;
    // The two days, the side and kind or the repo leg: what the report holds in itself.
    bool AcceptOwnFields(const CReportItem& report);

    MomentDayRange m_tradeDays;
    MomentDayRange m_settleDays;
    GroupBits m_groupBits;
};
