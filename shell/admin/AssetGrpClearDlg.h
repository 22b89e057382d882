#pragma once

#include "shell/admin/HVNClearDlg.h"

// The arguments of "asset_grp_clear" (5920): a group of the accounts groups and its type, as CHVNClearDlg;
// OK does not end it while the group is empty.
class CAssetGrpClearDlg : public CHVNClearDlg {
public:
    explicit CAssetGrpClearDlg(Window* parent = nullptr);

protected:
    void DoDataExchange(DataExchange* dx) override;
};
