#pragma once
// The currency lists: the sections "bl_currency" (code -> rate) and "bl_base_currency" (the code
// the rates refer to), kept sorted by code from the first row on so that a rate can be looked up
// before the list is complete.
#include "tables/CurRate.h"
#include "tables/RegistrySection.h"

#include <algorithm>
#include <optional>

inline constexpr const char* kCurrencySection = "bl_currency";
inline constexpr const char* kBaseCurrencySection = "bl_base_currency";

class CCurrencyItem : public CPropertyItem {
public:
    static constexpr const char* kSection = kCurrencySection;
    CCurrencyItem() = default;
    // The search key of the lookups.
    explicit CCurrencyItem(const QString& code) : CPropertyItem(QString::fromLatin1(kSection), code) {}
    explicit CCurrencyItem(RowCursor& row) : CPropertyItem(row) {}
};

class CBaseCurrencyItem : public CPropertyItem {
public:
    static constexpr const char* kSection = kBaseCurrencySection;
    CBaseCurrencyItem() = default;
    explicit CBaseCurrencyItem(RowCursor& row) : CPropertyItem(row) {}
};

template <class Item>
class CCurrencyBaseDataObject : public TRegistrySection<Item> {
public:
    // Opens the stream (once the list is whole) and follows the section.
    explicit CCurrencyBaseDataObject(StreamRegistry& registry = TheStreamRegistry(), const char* section = Item::kSection)
        : TRegistrySection<Item>(section, section, true, registry)
    {
        this->Open(1);
    }

    void InsertItem(const Item& item) override
    {
        // Counted before the row changes and its listeners hear of it: one that reads a rate on the
        // notice must not find the version it read the old rate under.
        ConversionInputsChanged();
        const auto [at, index] = this->m_rows.LowerBound(item, NameLess);
        this->m_rows.insert(at, item);
        if (this->m_bSynchronized)
            this->NotifyRowInserted(static_cast<int>(index));
    }
    // Every change of a rate is a change of the conversions' inputs.
    void UpdateItem(const Item& item) override
    {
        ConversionInputsChanged();
        TRegistrySection<Item>::UpdateItem(item);
    }
    void DeleteItem(const Item& item) override
    {
        ConversionInputsChanged();
        TRegistrySection<Item>::DeleteItem(item);
    }
    void OnStreamBegin() override
    {
        ConversionInputsChanged();
        TRegistrySection<Item>::OnStreamBegin();
    }
    // The row whose item name is the code, from whatever has been loaded; never waits.
    std::optional<Item> FindCode(const QString& code) const
    {
        TableLock lock(this->Lock());
        const auto at = this->m_rows.lower_bound(code, NameBefore);
        if (at == this->m_rows.end() || at->item_name != code)
            return std::nullopt;
        return *at;
    }

    // Calls visit with the row of the code under the lock, without copying it; false when none is.
    template <class Visit>
    bool VisitCode(const QString& code, Visit visit) const
    {
        TableLock lock(this->Lock());
        const auto at = this->m_rows.lower_bound(code, NameBefore);
        if (at == this->m_rows.end() || at->item_name != code)
            return false;
        visit(*at);
        return true;
    }

protected:
    static bool NameLess(const Item& a, const Item& b)
    {
        return QString::compare(a.item_name, b.item_name, Qt::CaseSensitive) < 0;
    }
    // A row against a code alone: a lookup makes no whole row for its key.
    static bool NameBefore(const Item& row, const QString& code)
    {
        return QString::compare(row.item_name, code, Qt::CaseSensitive) < 0;
    }
};

class CCurrencyDataObject : public CCurrencyBaseDataObject<CCurrencyItem> {
public:
    using CCurrencyBaseDataObject<CCurrencyItem>::CCurrencyBaseDataObject;
};

class CBaseCurrencyDataObject : public CCurrencyBaseDataObject<CBaseCurrencyItem> {
public:
    using CCurrencyBaseDataObject<CBaseCurrencyItem>::CCurrencyBaseDataObject;
};

// The currencies money can be paid in: every currency but the percent pseudo-currency "PCT".
class CPaymentCurrencyDataObject : public CCurrencyBaseDataObject<CCurrencyItem> {
public:
    explicit CPaymentCurrencyDataObject(StreamRegistry& registry = TheStreamRegistry())
        : CCurrencyBaseDataObject(registry)
    {
    }
    virtual bool AcceptCurrency(const CCurrencyItem& item) const;
    void InsertItem(const CCurrencyItem& item) override;
    void UpdateItem(const CCurrencyItem& item) override;
};

// The payment currencies whose code occurs in a filter text (empty filter: all of them).
class CPaymentCurrencyFilterDataObject : public CPaymentCurrencyDataObject {
public:
    explicit CPaymentCurrencyFilterDataObject(StreamRegistry& registry = TheStreamRegistry())
        : CPaymentCurrencyDataObject(registry)
    {
    }
    // A different text is stored and the list reopened; the same text does nothing.
    void SetFilter(const QString& text);
    QString Filter() const;
    void InsertItem(const CCurrencyItem& item) override;
    void UpdateItem(const CCurrencyItem& item) override;

private:
    bool Passes(const CCurrencyItem& item) const;
    QString m_strFilter;
};

// Created and deleted by the application; null until then.
extern CCurrencyDataObject* g_pCurrencyDataObject;
extern CBaseCurrencyDataObject* g_pBaseCurrencyDataObject;
extern CPaymentCurrencyDataObject* g_pPaymentCurrencyDataObject;
extern CCurrencyDataObject* g_pCurrencyListForColors;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CCurrencyItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CBaseCurrencyItem);
extern template class TRegistrySection<CCurrencyItem>;
extern template class TRegistrySection<CBaseCurrencyItem>;
extern template class CCurrencyBaseDataObject<CCurrencyItem>;
extern template class CCurrencyBaseDataObject<CBaseCurrencyItem>;
