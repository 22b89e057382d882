#pragma once
// A large global table shown by a list window through a text filter: instead of a second stream,
// the window gives this object a private child table, and every row that passes the filter text
// is copied into the child and kept current as rows arrive. Item adds GetSearchText() to the
// record requirements of TDynamicDataSource.
#include "tables/DynamicDataSource.h"
#include "tables/TableServices.h"

#include <QString>
#include <QStringList>

namespace filtered_detail {
// Upper-case words of the filter text, split at blanks and tabs.
QStringList FilterWords(const QString& upperText);
// Every word occurs in the upper-cased search text; no words: passes.
bool TextPasses(const QString& searchText, const QString& upperFilterText);
}  // namespace filtered_detail

template <class Item>
class CFilteredDataSource : public TDynamicDataSource<Item> {
    using Base = TDynamicDataSource<Item>;

public:
    using Child = TDynamicDataSource<Item>;

    explicit CFilteredDataSource(const char* table = "", const char* columns = "", const char* key = "",
                                 StreamRegistry& registry = TheStreamRegistry())
        : Base(table, columns, key, registry)
    {
    }

    // The child is not owned; the window that sets or clears it runs ApplyFilter afterwards.
    void SetFilteredChild(Child* child)
    {
        TableLock lock(this->Lock());
        m_pChild = child;
    }
    Child* FilteredChild() const { return m_pChild; }
    const QString& FilterText() const { return m_strFilter; }

    virtual bool PassesFilter(const Item& item) const
    {
        return filtered_detail::TextPasses(item.GetSearchText(), m_strFilter);
    }

    // Rebuilds the child from this object's rows under the application's wait cursor. The child is
    // emptied and refilled under the registry lock, so no row the stream delivers meanwhile is lost
    // or doubled in it; its listeners hear a reset, one insert per row that passes (once it has been
    // synchronized) and the reset of the refill's end.
    void ApplyFilter()
    {
        if (!m_pChild)
            return;
        WaitCursorScope wait;
        TableLock lock(this->Lock());
        Child* child = m_pChild;
        if (!child)
            return;
        child->OnReplBegin();
        child->OnStreamBegin();
        for (const Item& row : this->m_rows)
            if (PassesFilter(row))
                child->InsertItem(row);
        child->OnSynchronized();
        child->OnReplEnd();
    }

    // Stores the upper-cased text and rebuilds the child when it differs from the current one.
    void SetFilterText(const QString& text)
    {
        const QString upper = text.toUpper();
        if (upper == m_strFilter)
            return;
        {
            TableLock lock(this->Lock());
            m_strFilter = upper;
        }
        ApplyFilter();
    }

    void InsertItem(const Item& item) override
    {
        Base::InsertItem(item);
        if (m_pChild && PassesFilter(item))
            m_pChild->InsertItem(item);
    }
    void UpdateItem(const Item& item) override
    {
        Base::UpdateItem(item);
        if (!m_pChild)
            return;
        if (PassesFilter(item))
            m_pChild->UpdateItem(item);
        else
            m_pChild->DeleteItem(item);
    }
    void DeleteItem(const Item& item) override
    {
        Base::DeleteItem(item);
        if (m_pChild)
            m_pChild->DeleteItem(item);
    }
    void OnStreamBegin() override
    {
        Base::OnStreamBegin();
        if (m_pChild)
            m_pChild->OnStreamBegin();
    }
    // A restart of this object's stream reloads the child with it, silently until synchronized.
    void OnStreamReset() override
    {
        Base::OnStreamReset();
        if (m_pChild)
            m_pChild->OnStreamReset();
    }
    void OnSynchronized() override
    {
        Base::OnSynchronized();
        if (m_pChild)
            m_pChild->OnSynchronized();
    }
    void OnReplEnd() override
    {
        Base::OnReplEnd();
        if (m_pChild)
            m_pChild->OnReplEnd();
    }

protected:
    // For subclasses that admit rows themselves: the child's own operations, without the filter.
    void ChildDelete(const Item& item)
    {
        if (m_pChild)
            m_pChild->DeleteItem(item);
    }

private:
    Child* m_pChild = nullptr;
    QString m_strFilter;
};
