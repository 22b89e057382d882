#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Changes whenever any owning list changes what it holds (an element added, replaced, removed or
// reordered, a list assigned, moved or destroyed): an index that points into lists rebuilds itself when
// it sees a version it was not built at.
inline std::atomic<std::uint64_t> g_owningListsVersion{0};

// A list that owns its elements, which are copied only through their own Clone (a colour or a colours
// folder, whose copies are of their most derived class). Inserting stores a clone and leaves the
// element passed to its caller; removing deletes; assigning replaces the elements by clones of the
// other list's (self-assignment does nothing). T: Clone() const returning std::unique_ptr<T>.
template <class T>
class TOwningList {
public:
    TOwningList() = default;
    TOwningList(const TOwningList& other) : m_items(CloneAll(other)) {}
    TOwningList(TOwningList&& other) noexcept : m_items(std::move(other.m_items)) { Changed(); }
    TOwningList& operator=(const TOwningList& other)
    {
        if (this != &other) {
            m_items = CloneAll(other);
            Changed();
        }
        return *this;
    }
    TOwningList& operator=(TOwningList&& other) noexcept
    {
        m_items = std::move(other.m_items);
        Changed();
        return *this;
    }
    ~TOwningList() { Changed(); }

    // Stores a clone at the end.
    void Insert(const T& element)
    {
        m_items.push_back(element.Clone());
        Changed();
    }
    // Deletes the element at the index and puts a clone of the replacement there.
    void Replace(std::size_t index, const T& element)
    {
        m_items.at(index) = element.Clone();
        Changed();
    }
    void Erase(std::size_t index)
    {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        Changed();
    }
    void Clear()
    {
        m_items.clear();
        Changed();
    }

    std::size_t Size() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    T& operator[](std::size_t index) { return *m_items[index]; }
    const T& operator[](std::size_t index) const { return *m_items[index]; }
    // The element itself, for a caller that changes what a const list holds (the list owns it, not the
    // caller).
    T* Get(std::size_t index) const { return m_items[index].get(); }

    // Stable sort by a key of the element (its id).
    template <class Key>
    void SortBy(Key key)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return key(*a) < key(*b); });
        Changed();
    }
    // The element whose key equals the wanted one, by binary search over a list sorted by that key.
    template <class Key, class Value>
    T* FindSorted(Key key, const Value& wanted) const
    {
        const auto at = std::lower_bound(m_items.begin(), m_items.end(), wanted,
                                         [&](const std::unique_ptr<T>& a, const Value& v) { return key(*a) < v; });
        return at != m_items.end() && key(**at) == wanted ? at->get() : nullptr;
    }

private:
    static void Changed() { g_owningListsVersion.fetch_add(1, std::memory_order_relaxed); }
    static std::vector<std::unique_ptr<T>> CloneAll(const TOwningList& other)
    {
        std::vector<std::unique_ptr<T>> copies;
        copies.reserve(other.m_items.size());
        for (const auto& item : other.m_items)
            copies.push_back(item->Clone());
        return copies;
    }

    std::vector<std::unique_ptr<T>> m_items;
};
