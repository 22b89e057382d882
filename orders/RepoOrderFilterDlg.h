#pragma once
// "Set Filter for Money Repo" / "Set Filter for Securities Repo" (6104): the repo order filter's
// instrument (one of the instruments admitted to repo, or a group of "IssueGroup"), with the favourites
// and the group editor. It edits a copy of the filter: OK stores the copy (under the registry lock, the
// streams read the filter while they run), Cancel leaves the filter exactly as it was.
#include "orders/RepoOrderFilter.h"

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/GroupNameCombo.h"
#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/GdiObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ListingDataObject.h"
#include "tables/WholeTable.h"

class StreamRegistry;

class CRepoOrderFilterDlg : public CLocalizedDialog {
public:
    // The filter is the list window's, not owned; the dialog's repo instruments and listings open live on
    // the registry while it exists.
    explicit CRepoOrderFilterDlg(CRepoOrderFilter* filter, StreamRegistry& registry = TheStreamRegistry(),
                                 Window* parent = nullptr);

    // Edits a copy of the filter; IDOK when the copy was stored.
    intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The filter as the dialog edits it now, and what the dialog shows.
    const CRepoOrderFilter& Editing() const { return m_edit; }
    QString Title() const { return m_strTitle; }
    CIssueDataKeyCombo& GetInstrumentCombo() { return m_instrumentCombo; }
    CGroupNameCombo& GetGroupCombo() { return m_groupCombo; }
    CRepoIssuesDataObject& RepoIssues() { return m_repoIssues; }

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    bool ReadControls() { return UpdateData(TRUE) != FALSE; }
    void MapFocus(UINT combo, int radio);
    void OnGroupChosen();
    void OnGroups();
    void OnFavourites();
    void OnFavouriteKey(UINT command);

    CRepoOrderFilter* m_pFilter;
    CRepoOrderFilter m_edit;
    StreamRegistry& m_registry;
    QString m_strTitle;
    WholeTable<CRepoIssuesDataObject> m_repoIssues;
    WholeTable<CListingDataObject> m_listings;
    CIssueDataKeyCombo m_instrumentCombo;
    CDataKeyCombo m_listingCombo;
    CGroupNameCombo m_groupCombo;
    Bitmap m_favourites;
    AccelTable m_accel;
};
