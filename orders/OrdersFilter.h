#pragma once
// The filter of "Deactivate Orders" and "Restore Orders": by instrument (one, a listing or a group), by
// workstation and by customer (one or a group). Both dialogs keep it in the one section
// "COrdersFilterPanel", so a change made in either shows in the other.
#include "toolkit/lists/FilterPanel.h"
#include "toolkit/lists/FilterSection.h"

#include "tables/DataFilter.h"

#include <QString>

class StreamRegistry;
class Window;

inline constexpr const char* kOrdersFilterSection = "COrdersFilterPanel";

class COrdersFilter : public ItfDataFilter {
public:
    // The record is a saved-order row (CSaveRestBaseItem).
    bool Accept(const void* record) override;
    // "UseFilter", then the instrument, workstation and customer sections.
    void SaveSettings(const char* section) override;
    void LoadSettings(const char* section) override;
    void Reset() override;
    // Runs "Set Filter for Deactivate/Restore Orders" on this filter; true after OK.
    bool EditDialog() override;
    // The three sections' descriptions, each under its label.
    QString GetDescription() override;

    // Where the dialog opens and the registry its listing list reads.
    Window* m_pDialogParent = nullptr;
    StreamRegistry* m_pDialogRegistry = nullptr;

    CInstrumentSection m_instrument{QStringLiteral("Instr")};
    CWksSection m_wks{QStringLiteral("Wks")};
    CCustomerSection m_customer{QStringLiteral("Cust")};
};

// The strip above the two dialogs' lists.
class COrdersFilterPanel : public CFilterPanel {
public:
    using CFilterPanel::CFilterPanel;
    QString QuerySettingsKey() override { return QString::fromLatin1(kOrdersFilterSection); }
};
