#pragma once

#include "toolkit/lists/MultiRowListWnd.h"

// The "Registry" page's list: the Registry rows under one group per section. Its workbook export leaves
// out the rows that hold nothing (no section, item name or value) and numbers the written rows without
// gaps; the text export is the list's own.
class CRegistryListWnd : public CMultiRowListWnd {
public:
    using CMultiRowListWnd::CMultiRowListWnd;

    BOOL ExportXls() override;
};
