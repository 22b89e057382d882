#pragma once

#include "shell/frame/Status.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ListBox.h"

#include <vector>

class CInfoDataObject;
class StreamRegistry;

// "Select Status Line Item" (6143): the Registry rows a status line can show (statistics, currency
// rates, the day volumes of the lists) and the page's extra candidates, less those already on the
// line, sorted by section and name. OK gives the selected candidate; nothing without a selection.
class CSLineAddDlg : public CLocalizedDialog {
public:
    // Reads the Registry through a table object of its own (live, waited for up to a second), or
    // through the given one.
    CSLineAddDlg(const std::vector<StatusLineItem>& items, const std::vector<StatusLineItem>& extras,
                 Window* parent = nullptr, CInfoDataObject* info = nullptr);
    ~CSLineAddDlg() override;

    const std::vector<StatusLineItem>& Candidates() const { return m_candidates; }
    // After OK: the chosen candidate, or none.
    std::vector<StatusLineItem> m_chosen;

    // The candidates of the rows, then of the extras, less the items: sorted by section, then name.
    static std::vector<StatusLineItem> BuildCandidates(const std::vector<StatusLineItem>& rows,
                                                       const std::vector<StatusLineItem>& extras,
                                                       const std::vector<StatusLineItem>& items);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<StatusLineItem> m_candidates;
    CInfoDataObject* m_pInfo;
    bool m_bOwnsInfo;
    ListBox m_list;
};
