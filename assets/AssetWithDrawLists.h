#pragma once
// The withdrawal page's customer and depository lists, both fed by one live stream of table SettlPair:
// the source fans every usable row (depo_accounts other than "NON") out to the lists linked to it. The
// customer list holds each settlement pair once, however many rows it has; the depository list the
// depository accounts of one pair, in text order.
//
// Every object here is bound to the registry lock: the source forwards under it, the lists change under
// it. While [Admin Options] EmptyCustomerCombo is set, the source and the customer list take no new row
// (rows already listed stay). When the source's stream starts again, the linked lists are emptied before
// the rows come again, so that no entry is listed twice.
#include "toolkit/controls/DataKeyCombo.h"

#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"

#include <QString>

#include <set>
#include <vector>

namespace asset_withdraw {

class CHVNSPItem;

// A list fed by the source. Each call comes under the registry lock.
class DO_ITF {
public:
    virtual ~DO_ITF() = default;
    // A usable row was inserted into the source, or is being replayed to a list just attached.
    virtual void OnSourceInsert(const CHVNSPItem& row) = 0;
    virtual void OnSourceUpdate(const CHVNSPItem&) {}
    virtual void OnSourceDelete(const CHVNSPItem& row) = 0;
    // The source has its initial rows (also told to a list attached to a synchronized source).
    virtual void OnSourceSynchronized() = 0;
    // The source's stream starts again (begin or reset): the list empties itself and waits for the rows.
    virtual void OnSourceStreamReset() = 0;
    virtual void OnSourceReplEnd() = 0;
    virtual void OnSourceReplBegin() {}
};

// One settlement-pair row of the source.
class CHVNSPItem : public CFERecordItem {
public:
    CHVNSPItem() = default;
    explicit CHVNSPItem(RowCursor& row);
    CHVNSPItem(int rowId, const QString& firm, const QString& pair, const QString& depoAccounts);
    // In id order.
    friend bool operator<(const CHVNSPItem& a, const CHVNSPItem& b) { return a.id < b.id; }
    QString NameText() const { return settl_pair; }
    void ExportRecord(CDataDriver&, int) const override {}
    void ExportColumns(CDataDriver&, int) const override {}

    QString firm_name;
    QString settl_pair;
    QString depo_accounts;
    bool usable = false;  // depo_accounts is not "NON"
};

// The source: table "SettlPair", columns "firm_name,settl_pair,depo_accounts", opened live when made.
class CHVNSPDO : public TDynamicDataSource<CHVNSPItem> {
    using Base = TDynamicDataSource<CHVNSPItem>;

public:
    explicit CHVNSPDO(StreamRegistry& registry = TheStreamRegistry());

    // Under the lock: the link is added once and told every current row in the source's order (and the
    // synchronization, when the source is synchronized).
    void AttachLinked(DO_ITF* link);
    void DetachLinked(DO_ITF* link);

    void InsertItem(const CHVNSPItem& item) override;
    void UpdateItem(const CHVNSPItem& item) override;
    void DeleteItem(const CHVNSPItem& item) override;
    void OnStreamBegin() override;
    void OnSynchronized() override;
    void OnStreamReset() override;
    void OnReplEnd() override;
    // 0 settl_pair, 1 depo_accounts, 2 firm_name; shown as they are.
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }

private:
    // The stream's event to every link, in the order they were attached.
    void TellLinks(void (DO_ITF::*event)());

    std::vector<DO_ITF*> m_links;
};

// One distinct pair of the customer list and the source rows that carry it.
class CSPDistincItem : public CFERecordItem {
public:
    CSPDistincItem() = default;
    explicit CSPDistincItem(RowCursor& row) : CFERecordItem(row.GetRowId()) {}
    friend bool operator<(const CSPDistincItem& a, const CSPDistincItem& b)
    {
        return a.settl_pair != b.settl_pair ? a.settl_pair < b.settl_pair : a.id < b.id;
    }
    QString NameText() const { return settl_pair; }
    void ExportRecord(CDataDriver&, int) const override {}
    void ExportColumns(CDataDriver&, int) const override {}

    std::set<int> ids;
    QString settl_pair;
};

// Linked lists detach themselves from their source when they go.
template <class Item>
class TLinkedDataObject : public TDynamicDataSource<Item>, public DO_ITF {
public:
    explicit TLinkedDataObject(StreamRegistry& registry) : TDynamicDataSource<Item>("", "", "", registry) {}
    ~TLinkedDataObject() override { SetSource(nullptr); }

    // Detaches from the source it had; the new one (or none) is kept, not yet attached.
    void SetSource(CHVNSPDO* source)
    {
        TableLock lock(this->Lock());
        if (m_pSource)
            m_pSource->DetachLinked(this);
        m_pSource = source;
    }
    CHVNSPDO* Source() const { return m_pSource; }

    void OnSourceSynchronized() override { this->OnSynchronized(); }
    void OnSourceStreamReset() override
    {
        TableLock lock(this->Lock());
        this->OnStreamBegin();
        this->m_bSynchronized = 0;
    }
    void OnSourceReplEnd() override { this->OnReplEnd(); }

private:
    CHVNSPDO* m_pSource = nullptr;
};

// The customers: each pair once, sorted by the pair. Column 0 is the pair.
class SP_DO : public TLinkedDataObject<CSPDistincItem> {
public:
    explicit SP_DO(StreamRegistry& registry = TheStreamRegistry());
    // Keeps the source and attaches to it (its rows are replayed).
    void AttachTo(CHVNSPDO* source);

    void OnSourceInsert(const CHVNSPItem& row) override;
    void OnSourceDelete(const CHVNSPItem& row) override;
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }

private:
    int m_nextId = 1;
};

// One depository account of the chosen pair: id the source row's id.
class CMarketItem : public CFERecordItem {
public:
    CMarketItem() = default;
    explicit CMarketItem(RowCursor& row) : CFERecordItem(row.GetRowId()) {}
    CMarketItem(int rowId, const QString& depoAccounts) : CFERecordItem(rowId), text(depoAccounts) {}
    friend bool operator<(const CMarketItem& a, const CMarketItem& b)
    {
        return a.text != b.text ? a.text < b.text : a.id < b.id;
    }
    QString NameText() const { return text; }
    void ExportRecord(CDataDriver&, int) const override {}
    void ExportColumns(CDataDriver&, int) const override {}

    QString text;
};

// The depository accounts of the pair in the filter, in text order. Columns 0 and 1 are the text.
class CMaketDO : public TLinkedDataObject<CMarketItem> {
public:
    explicit CMaketDO(StreamRegistry& registry = TheStreamRegistry());
    // Under the lock: the list empties itself and is filled again from the source's rows of that pair.
    void SetPairFilter(const QString& pair);
    QString PairFilter() const;

    void OnSourceInsert(const CHVNSPItem& row) override;
    void OnSourceDelete(const CHVNSPItem& row) override;
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }

private:
    QString m_strPairFilter;
};

// The depository combo: the list's texts without an 'any' item, listening to the list from the moment it
// is subclassed until its window is destroyed. Its focus notifications do nothing.
class CMarketCombo : public CDataKeyCombo {
public:
    explicit CMarketCombo(CMaketDO* list);

protected:
    void PreSubclassWindow() override;
    bool OnSetFocusNotice() override { return true; }
    bool OnKillFocusNotice() override { return true; }
};

}  // namespace asset_withdraw
