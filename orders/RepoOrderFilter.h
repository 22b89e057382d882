#pragma once
// The filter of the repo order lists ("Money Repo", "Securities Repo"): the repo orders of one
// instrument, one listing or one group of instruments. A group order (list_issues) passes an instrument
// filter when its list names the instrument, and a group filter only when every instrument of its list
// is a member of the group. The list window owns the filter and keeps it in its own profile section.
#include "toolkit/lists/FilterSection.h"

#include "tables/DataFilter.h"

#include <QString>

#include <vector>

class StreamRegistry;
class Window;

// The string ids of the two lists' titles, which are the filter's kinds.
inline constexpr int kRepoMoneyKind = 101;
inline constexpr int kRepoSecurKind = 103;

// The repo lists' instrument section: keys "RepoInstrMode", "RepoInstrStr", "RepoInstrListingStr" and
// "RepoInstrGroupStr".
class CRepoInstrumentSection : public CInstrumentSection {
public:
    explicit CRepoInstrumentSection(const QString& name = QStringLiteral("RepoInstr")) : CInstrumentSection(name) {}
};

class CRepoOrderFilter : public ItfDataFilter {
public:
    explicit CRepoOrderFilter(int kind = kRepoMoneyKind) : m_nKind(kind) {}

    // The record is a repo order row (CRepoOrderItem).
    bool Accept(const void* record) override;
    // "UseFilter", then the section's keys.
    void SaveSettings(const char* section) override;
    // The same read back; a group's members are the group's as it stands now.
    void LoadSettings(const char* section) override;
    void Reset() override { m_instrument.Clear(); }
    // Runs "Set Filter for Money Repo" (kind 101) or "Set Filter for Securities Repo"; true after OK.
    bool EditDialog() override;
    // "Instr", " = " and the section's condition; empty when the section has none.
    QString GetDescription() override;

    int m_nKind;
    CRepoInstrumentSection m_instrument;

    // Where the dialog opens and the registry its tables read (null: the program's).
    Window* m_pDialogParent = nullptr;
    StreamRegistry* m_pDialogRegistry = nullptr;
};

// The instruments of a group order's list: cut at ",", blanks trimmed, empty names skipped.
std::vector<QString> RepoListNames(const QString& list);
// The group rule for a group order: every listed instrument (blanks trimmed, empty names skipped) is a
// member; a list naming none passes nothing.
bool RepoListInGroup(const QString& list, const std::vector<QString>& members);
