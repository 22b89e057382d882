#pragma once
// The firm minder's table: one firm's quotes and orders, both sides of an instrument and settlement
// pair merged into one row (a grouped instrument keeps one row per order under a header row). Rows
// of instruments the instruments table does not know are dropped.
#include "tables/DynamicDataSource.h"
#include "tables/OwnQuoteItem.h"

#include <QString>

// The Firm Minder's colours in the colour scheme.
namespace firm_minder_colors {
inline constexpr int kFolder = 45;
inline constexpr int kText = 5;
inline constexpr int kUp = 13;
inline constexpr int kDown = 14;
inline constexpr int kStopOrder = 36;
}  // namespace firm_minder_colors

class COwnQuoteDataObject : public TDynamicDataSource<COwnQuoteItem> {
    using Base = TDynamicDataSource<COwnQuoteItem>;

public:
    explicit COwnQuoteDataObject(StreamRegistry& registry = TheStreamRegistry());

    void OnRowInsert(RowCursor& row) override;
    void OnRowUpdate(RowCursor& row) override;
    void OnRowDelete(RowCursor& row) override;
    bool IsCurrentMarked(int kind) const override;
    const PasteFormat* GetPasteFormats() const override;
    int OnPaste(CDataDriver& container, int a, int b) override;
    void GetDisplayText(int column, QString& text) const override;
    void GetCellText(int column, QString& text) const override;
    QString GetTableName() const override;
    int GetColorFolder() const override { return firm_minder_colors::kFolder; }
    // Reads the Firm Minder's colours from the scheme; the constructor reads them too.
    void LoadColors() override;
    // A waiting stop order in StopOrder; a price that changed within the colour time in Up or Down
    // after its change marker; everything else in Text.
    COLORREF GetRowTextColor(int row) const override;
    COLORREF GetCellTextColor(int row, int column) const override;

    // The applying steps of the three row events, on a record already read (under the lock).
    void ApplyInsert(COwnQuoteItem item);
    void ApplyUpdate(COwnQuoteItem item);
    void ApplyDelete(COwnQuoteItem item);

    // [OwnQuotes] ColorTime and ShowContraQuoteOutbounds of the user's profile (the filters' one).
    void LoadSettings();
    // Writes ShowContraQuoteOutbounds as "ON" or "OFF".
    void SaveSettings();
    // Recomputes every row's recent flags against the exchange clock; true when one changed.
    bool RefreshRecentFlags();

    // An empty firm becomes "-" (a firm no row has).
    void SetFirm(const QString& firm);
    QString Firm() const { return m_strFirm; }

    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;

    bool m_bShowContraQuoteOutbounds = false;
    bool m_bViewStop = true;

private:
    // The row that holds the side of the record: same instrument and pair, that side's id.
    RowList::iterator FindSideRow(const COwnQuoteItem& item);
    // A waiting stop order is left out unless stop orders are shown.
    bool Ignored(const COwnQuoteItem& item) const { return item.catalyst == 0 && !m_bViewStop; }
    // A row inserted, changed or erased, told to the listeners once the table is synchronized.
    void Inserted(RowList::iterator at, const COwnQuoteItem& item);
    void Changed(RowList::iterator at);
    void Erased(RowList::iterator at);

    QString m_strFirm = QStringLiteral("-");
    COLORREF m_colorText = 0;
    COLORREF m_colorUp = 0;
    COLORREF m_colorDown = 0;
    COLORREF m_colorStop = 0;
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(COwnQuoteItem);
