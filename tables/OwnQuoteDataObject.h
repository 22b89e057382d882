#pragma once
// The firm minder's table: one firm's quotes and orders, both sides of an instrument and settlement
// pair merged into one row (a grouped instrument keeps one row per order under a header row). Rows
// of instruments the instruments table does not know are dropped.
#include "tables/DynamicDataSource.h"
#include "tables/OwnQuoteItem.h"

#include <QString>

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
};
