#pragma once

#include "toolkit/lists/SizeInfo.h"
#include "toolkit/lists/SizeInfoEx.h"

// The column sets of the toolkit's list kinds: each kind fills its definitions from a static table,
// loads its captions from one string of the string table and names the colour-table folder of its
// rows. The definitions' setting names are the keys under which the layouts are saved. A few kinds
// change how their columns are shown or their header is drawn; the rest add nothing but their set.

// The instruments list.
class CIssueSizeInfo : public CSizeInfoEx {
public:
    CIssueSizeInfo();
    int GetColorFolder() const override { return 44; }
};

// Market Minder. A new layout shows Instr, Bid and Ask only.
class CMMSizeInfo : public CSizeInfoEx {
public:
    CMMSizeInfo();
    int GetColorFolder() const override { return 47; }
    void ResetVisibleColumns() override;
};

// The bid and ask lists of an order book: Firm, Price, Cond and Qty under a thin band of markers, half
// the height of "X" in the system's variable font; a font change measures the four columns again.
class CQuoteSizeInfo : public CSizeInfo {
public:
    CQuoteSizeInfo();
    int GetColorFolder() const override { return 42; }
    void PaintHeader(Dc& dc, COLORREF colour) const override;
    void OnFontChanged(const LOGFONT& font) override;
};

// The firms list.
class CParticipantsSizeInfo : public CSizeInfoEx {
public:
    CParticipantsSizeInfo();
    int GetColorFolder() const override { return 46; }
};

// The short firms list.
class CShortParticipantsSizeInfo : public CSizeInfo {
public:
    CShortParticipantsSizeInfo();
    int GetColorFolder() const override { return 46; }
};

// The trades list.
class CTradesSizeInfo : public CSizeInfoEx {
public:
    CTradesSizeInfo();
    int GetColorFolder() const override { return 43; }
};

// The orders of the Orders page.
class CAllQuotesSizeInfo : public CSizeInfoEx {
public:
    CAllQuotesSizeInfo();
    int GetColorFolder() const override { return 71; }
};

// The reports list.
class CReportsSizeInfo : public CSizeInfoEx {
public:
    CReportsSizeInfo();
    int GetColorFolder() const override { return 49; }
};

// The news list.
class CNewsSizeInfo : public CSizeInfoEx {
public:
    CNewsSizeInfo();
    int GetColorFolder() const override { return 48; }
};

// Pending Trades and Confirmed Trades.
class CGlassSizeInfo : public CSizeInfoEx {
public:
    CGlassSizeInfo();
    int GetColorFolder() const override { return 49; }
};

// The Calls list.
class CCallsSizeInfo : public CSizeInfoEx {
public:
    CCallsSizeInfo();
    int GetColorFolder() const override { return 51; }
};

// The workstations list.
class CWksSizeInfo : public CSizeInfoEx {
public:
    CWksSizeInfo();
    int GetColorFolder() const override { return 44; }
};

// The Info list.
class CInfoSizeInfo : public CSizeInfoEx {
public:
    CInfoSizeInfo();
    int GetColorFolder() const override { return 11; }
};

// The Registry list: Section is pinned first.
class CRegistrySizeInfo : public CSizeInfoEx {
public:
    CRegistrySizeInfo();
    int GetColorFolder() const override { return 11; }
};

// The assets history.
class CAssetsHistorySizeInfo : public CSizeInfo {
public:
    CAssetsHistorySizeInfo();
    int GetColorFolder() const override { return 66; }
};

// The IPO bids.
class CIPOSizeInfo : public CSizeInfoEx {
public:
    CIPOSizeInfo();
    int GetColorFolder() const override { return 66; }
};

// The IPO participants with sale and no-purchase rights.
class CIPOParticipInfo : public CSizeInfo {
public:
    CIPOParticipInfo();
    int GetColorFolder() const override { return 46; }
};

// The IPO participants status list.
class CIPOParticipHelpInfo : public CSizeInfo {
public:
    CIPOParticipHelpInfo();
    int GetColorFolder() const override { return 46; }
};

// The events list.
class CEventSizeInfo : public CSizeInfoEx {
public:
    CEventSizeInfo();
    int GetColorFolder() const override { return 44; }
};

// Firm Minder.
class COwnQuotesSizeInfo : public CSizeInfoEx {
public:
    COwnQuotesSizeInfo();
    int GetColorFolder() const override { return 45; }
};

// The administrator settlement pairs.
class CAdminSettlPairSizeInfo : public CSizeInfoEx {
public:
    CAdminSettlPairSizeInfo();
    int GetColorFolder() const override { return 69; }
};

// The own orders of an order dialog.
class CMyQuoteSizeInfo : public CSizeInfoEx {
public:
    CMyQuoteSizeInfo();
    int GetColorFolder() const override { return 69; }
};

// The own-order lists of the order dialogs: no caption band.
class COrderListSizeInfo : public CSizeInfo {
public:
    COrderListSizeInfo();
    int GetColorFolder() const override { return 69; }
    void PaintHeader(Dc&, COLORREF) const override {}
};

// The administrator assets.
class CAdminAssetSizeInfo : public CSizeInfoEx {
public:
    CAdminAssetSizeInfo();
    int GetColorFolder() const override { return 66; }
};

// The administrator bonds.
class CAdminBondSizeInfo : public CSizeInfoEx {
public:
    CAdminBondSizeInfo();
    int GetColorFolder() const override { return 66; }
};

// The legal limits (Guarantee).
class CLegalLimitSizeInfo : public CSizeInfoEx {
public:
    CLegalLimitSizeInfo();
    int GetColorFolder() const override { return 74; }
};
