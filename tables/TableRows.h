#pragma once
// The rows of a table object: a sequence with the operations of a vector (the row at an index,
// iteration, insert before a place, erase, append) in which each of them, the index of a row and
// the first row of an id take logarithmic time or better at any size. A row is a node of a balanced
// tree counted by subtree size, so a list window that reads rows by index and a stream that inserts,
// moves and deletes among a million rows both stay cheap.
//
// The order is the owner's: the sorted searches assume the rows are in the order of the comparison
// they are given, and nothing in the sequence depends on that order for its own soundness, so a
// comparison that follows the user's settings (a clicked column, a currency rate) can never break it.
//
// An initial load only appends and is then sorted once: until a row is inserted before another or
// erased from the middle, the rows are kept flat (an array of nodes, nothing linked), and Sort
// orders that array. The index of ids is built on the first lookup by id and kept from then on.
// A load may also be sorted as it comes in (PresortAppended: runs of rows sorted while they are
// still in the cache, beside the arrival order), so that the sort at its end only merges the runs.
//
// Rows never move in memory while they belong to the sequence: an iterator or a reference stays
// valid until its own row is erased. A row's id must not change through a reference: Assign and
// Modify re-file it. Not thread-safe: the table's registry lock guards it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class Row, class IdOf>
class TableRows {
    struct Node {
        template <class... Args>
        explicit Node(Args&&... args) : value(std::forward<Args>(args)...)
        {
        }
        Node* left = nullptr;
        Node* right = nullptr;
        Node* parent = nullptr;
        Node* nextOfId = nullptr;  // the next node of the same bucket of the id index
        std::uint32_t count = 1;    // rows in this subtree; while the rows are flat, the row's index
        std::int32_t height = 1;
        Row value;
    };

    template <bool Const>
    class Iter {
        using Owner = std::conditional_t<Const, const TableRows, TableRows>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const Row*, Row*>;
        using reference = std::conditional_t<Const, const Row&, Row&>;

        Iter() = default;
        Iter(Owner* rows, Node* node) : rows_(rows), node_(node) {}
        // A row iterator also reads.
        template <bool C = Const, class = std::enable_if_t<C>>
        Iter(const Iter<false>& other) : rows_(other.rows_), node_(other.node_)  // NOLINT: implicit, as a vector's
        {
        }

        reference operator*() const { return node_->value; }
        pointer operator->() const { return &node_->value; }
        reference operator[](difference_type n) const { return *(*this + n); }

        Iter& operator++()
        {
            node_ = rows_->Next(node_);
            return *this;
        }
        Iter operator++(int)
        {
            Iter before = *this;
            ++*this;
            return before;
        }
        Iter& operator--()
        {
            node_ = rows_->Prev(node_);
            return *this;
        }
        Iter operator--(int)
        {
            Iter before = *this;
            --*this;
            return before;
        }
        Iter& operator+=(difference_type n)
        {
            if (n == 1)
                return ++*this;
            if (n == -1)
                return --*this;
            node_ = rows_->NodeAt(static_cast<std::size_t>(Index() + n));
            return *this;
        }
        Iter& operator-=(difference_type n) { return *this += -n; }
        friend Iter operator+(Iter it, difference_type n) { return it += n; }
        friend Iter operator+(difference_type n, Iter it) { return it += n; }
        friend Iter operator-(Iter it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iter& a, const Iter& b) { return a.Index() - b.Index(); }

        friend bool operator==(const Iter& a, const Iter& b) { return a.node_ == b.node_; }
        friend bool operator!=(const Iter& a, const Iter& b) { return a.node_ != b.node_; }
        friend bool operator<(const Iter& a, const Iter& b) { return a.Index() < b.Index(); }
        friend bool operator>(const Iter& a, const Iter& b) { return b < a; }
        friend bool operator<=(const Iter& a, const Iter& b) { return !(b < a); }
        friend bool operator>=(const Iter& a, const Iter& b) { return !(a < b); }

        // The row's index (the size for the end).
        difference_type Index() const { return static_cast<difference_type>(rows_->IndexOf(node_)); }

    private:
        friend class TableRows;
        template <bool>
        friend class Iter;
        Owner* rows_ = nullptr;
        Node* node_ = nullptr;
    };

public:
    using value_type = Row;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Row&;
    using const_reference = const Row&;
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    TableRows() = default;
    ~TableRows() { clear(); }
    TableRows(const TableRows&) = delete;
    TableRows& operator=(const TableRows&) = delete;

    std::size_t size() const { return flat_ ? order_.size() : Count(root_); }
    bool empty() const { return size() == 0; }

    iterator begin() { return {this, First()}; }
    iterator end() { return {this, nullptr}; }
    const_iterator begin() const { return {this, First()}; }
    const_iterator end() const { return {this, nullptr}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    Row& operator[](std::size_t index) { return NodeAt(index)->value; }
    const Row& operator[](std::size_t index) const { return NodeAt(index)->value; }
    Row& front() { return First()->value; }
    const Row& front() const { return First()->value; }
    Row& back() { return Prev(nullptr)->value; }
    const Row& back() const { return Prev(nullptr)->value; }

    // Destroys every row and gives their memory back.
    void clear()
    {
        if (!free_) {
            // Every slot handed out holds a row: destroyed in the order of memory, which is the
            // order the rows (and what they own) were made in, never the table's order.
            for (const Chunk& chunk : chunks_) {
                const std::size_t used = &chunk == &chunks_.back() ? chunkFill_ : chunk.size;
                for (std::size_t i = 0; i < used; ++i)
                    chunk.slots[i].node.~Node();
            }
        } else if (flat_) {
            for (Node* node : order_)
                node->~Node();
        } else {
            DestroyTree(root_);
        }
        root_ = nullptr;
        order_ = {};
        presorted_ = {};
        flat_ = true;
        buckets_ = {};
        chunks_.clear();
        free_ = nullptr;
        chunkFill_ = chunkSize_ = 0;
    }

    template <class... Args>
    Row& emplace_back(Args&&... args)
    {
        Node* node = NewNode(std::forward<Args>(args)...);
        AppendLinked(node);
        FileId(node);
        return node->value;
    }
    void push_back(const Row& row) { emplace_back(row); }
    void push_back(Row&& row) { emplace_back(std::move(row)); }
    // Removes the last row.
    void pop_back() { erase(const_iterator(this, Prev(nullptr))); }

    // Inserts before `at` (end: appends); the new row's iterator.
    iterator insert(const_iterator at, Row row)
    {
        Node* node = NewNode(std::move(row));
        if (!at.node_) {
            AppendLinked(node);
        } else {
            Link();
            LinkBefore(at.node_, node);
        }
        FileId(node);
        return {this, node};
    }
    // Erases the row at `at`; the iterator of the row after it.
    iterator erase(const_iterator at)
    {
        Node* node = at.node_;
        Node* next = Next(node);
        presorted_ = {};
        UnfileId(node);
        if (flat_ && node == order_.back()) {
            order_.pop_back();
        } else {
            Link();
            Unlink(node);
        }
        FreeNode(node);
        return {this, next};
    }

    // The first row not before `key` in the order of `less(row, key)`, with its index.
    template <class Key, class Less>
    std::pair<iterator, std::size_t> LowerBound(const Key& key, Less less)
    {
        const auto [node, index] = Bound(key, [&](const Row& row, const Key& k) { return less(row, k); });
        return {iterator(this, node), index};
    }
    template <class Key, class Less>
    std::pair<const_iterator, std::size_t> LowerBound(const Key& key, Less less) const
    {
        const auto [node, index] = Bound(key, [&](const Row& row, const Key& k) { return less(row, k); });
        return {const_iterator(this, node), index};
    }
    // The first row after `key` in the order of `less(key, row)`, with its index.
    template <class Key, class Less>
    std::pair<const_iterator, std::size_t> UpperBound(const Key& key, Less less) const
    {
        const auto [node, index] = Bound(key, [&](const Row& row, const Key& k) { return !less(k, row); });
        return {const_iterator(this, node), index};
    }
    template <class Key, class Less>
    iterator lower_bound(const Key& key, Less less)
    {
        return LowerBound(key, less).first;
    }
    template <class Key>
    iterator lower_bound(const Key& key)
    {
        return LowerBound(key, std::less<>()).first;
    }
    template <class Key, class Less>
    const_iterator lower_bound(const Key& key, Less less) const
    {
        return LowerBound(key, less).first;
    }
    template <class Key>
    const_iterator lower_bound(const Key& key) const
    {
        return LowerBound(key, std::less<>()).first;
    }
    template <class Key, class Less>
    std::pair<iterator, std::size_t> UpperBound(const Key& key, Less less)
    {
        const auto [node, index] = Bound(key, [&](const Row& row, const Key& k) { return !less(k, row); });
        return {iterator(this, node), index};
    }
    template <class Key, class Less>
    const_iterator upper_bound(const Key& key, Less less) const
    {
        return UpperBound(key, less).first;
    }
    template <class Key, class Less>
    iterator upper_bound(const Key& key, Less less)
    {
        return UpperBound(key, less).first;
    }
    template <class Key>
    iterator upper_bound(const Key& key)
    {
        return UpperBound(key, std::less<>()).first;
    }
    template <class Key>
    const_iterator upper_bound(const Key& key) const
    {
        return UpperBound(key, std::less<>()).first;
    }

    // Inserts the row at the lower bound of itself in the order of `less`; its index. The new row
    // itself is compared, never the caller's.
    template <class Less>
    std::size_t InsertSorted(Row row, Less less)
    {
        Node* node = NewNode(std::move(row));
        const auto [at, index] = Bound(node->value, less);
        if (!at) {
            AppendLinked(node);
        } else {
            Link();
            LinkBefore(at, node);
        }
        FileId(node);
        return index;
    }

    // The first row (in the sequence) whose id is `id`, or the end.
    iterator FindId(int id) { return {this, FirstOfId(id)}; }
    const_iterator FindId(int id) const { return {this, FirstOfId(id)}; }
    std::size_t IndexOf(const_iterator at) const { return IndexOf(at.node_); }

    // Replaces a row's value, re-filing it when its id changes.
    void Assign(const_iterator at, Row row)
    {
        Modify(at, [&](Row& r) { r = std::move(row); });
    }
    template <class Change>
    void Modify(const_iterator at, Change change)
    {
        Node* node = at.node_;
        const int before = IdOf()(node->value);
        presorted_ = {};
        if (!Indexed()) {
            change(node->value);
            return;
        }
        Unfile(node, before);
        change(node->value);
        FileId(node);
    }
    // Takes the row out and puts it back at `index` of the sequence without it; the row keeps its
    // memory and iterators.
    void MoveTo(const_iterator at, std::size_t index)
    {
        Link();
        Node* node = at.node_;
        Unlink(node);
        LinkBefore(index < Count(root_) ? NodeAt(index) : nullptr, node);
    }

    // While the rows are flat and only appended to: each full run of kPresortRun rows appended
    // since the last call is sorted by `less` (equal rows keeping their order) beside the arrival
    // order, which stays as it is. Any change of the sequence but an append drops the runs.
    template <class Less>
    void PresortAppended(Less less)
    {
        const std::size_t from = presorted_.size();
        if (!flat_ || order_.size() - from < kPresortRun)
            return;
        presorted_.insert(presorted_.end(), order_.begin() + static_cast<std::ptrdiff_t>(from),
                          order_.begin() + static_cast<std::ptrdiff_t>(from + kPresortRun));
        std::stable_sort(presorted_.begin() + static_cast<std::ptrdiff_t>(from), presorted_.end(), NodeLess(less));
    }
    // As StableSort, merging the runs PresortAppended made rather than sorting again. The result is
    // checked: runs sorted by another order, or whose rows changed since, fall back to the sort.
    template <class Less>
    void SortPresorted(Less less)
    {
        if (!flat_ || presorted_.empty()) {
            StableSort(less);
            return;
        }
        std::vector<Node*> merged;
        if (MergePresorted(NodeLess(less), merged)) {
            SetFlat(std::move(merged));
            return;
        }
        StableSort(less);
    }

    // Sorts the rows by `less` (std::sort: equal rows keep no defined order); the rows themselves
    // never move, only their places.
    template <class Less>
    void Sort(Less less)
    {
        std::vector<Node*> nodes = TakeOrder();
        std::sort(nodes.begin(), nodes.end(), NodeLess(less));
        SetFlat(std::move(nodes));
    }
    // As Sort, equal rows keeping their order.
    template <class Less>
    void StableSort(Less less)
    {
        std::vector<Node*> nodes = TakeOrder();
        std::stable_sort(nodes.begin(), nodes.end(), NodeLess(less));
        SetFlat(std::move(nodes));
    }
    // Puts the rows in the order of `permutation` (the old index of each new place).
    void Permute(const std::vector<std::size_t>& permutation)
    {
        std::vector<Node*> nodes = TakeOrder();
        std::vector<Node*> placed;
        placed.reserve(nodes.size());
        for (std::size_t i : permutation)
            placed.push_back(nodes[i]);
        SetFlat(std::move(placed));
    }

    // A copy of the rows in order.
    std::vector<Row> ToVector() const
    {
        std::vector<Row> rows;
        rows.reserve(size());
        for (const Row& row : *this)
            rows.push_back(row);
        return rows;
    }
    // Bytes held for the rows (nodes, the flat array, the presorted runs and the id index), for the
    // benchmarks.
    std::size_t MemoryBytes() const
    {
        std::size_t bytes = (order_.capacity() + presorted_.capacity() + buckets_.capacity()) * sizeof(Node*);
        for (const Chunk& chunk : chunks_)
            bytes += chunk.size * sizeof(Slot);
        return bytes;
    }

private:
    union Slot {
        Slot() {}
        ~Slot() {}
        Slot* nextFree;
        Node node;
    };
    struct Chunk {
        std::unique_ptr<Slot[]> slots;
        std::size_t size = 0;
    };
    static constexpr std::size_t kFirstChunk = 16;
    static constexpr std::size_t kLargestChunk = 16384;
    // A run's nodes fit the processor's second-level cache while they are sorted.
    static constexpr std::size_t kPresortRun = 4096;

    template <class Less>
    static auto NodeLess(const Less& less)
    {
        return [&less](const Node* a, const Node* b) { return less(a->value, b->value); };
    }
    // The presorted runs and the rows after them (sorted here as the last run) merged in one pass
    // through a tree of losers over the runs' heads (one comparison a level for each row), equal
    // rows taken from the earlier run first; false when the result is not in the order of `less`
    // (runs made by another order, or rows changed since).
    template <class Less>
    bool MergePresorted(Less less, std::vector<Node*>& merged) const
    {
        std::vector<Node*> tail(order_.begin() + static_cast<std::ptrdiff_t>(presorted_.size()), order_.end());
        std::stable_sort(tail.begin(), tail.end(), less);
        struct Run {
            Node* const* at;
            Node* const* end;
        };
        std::vector<Run> runs;
        for (std::size_t from = 0; from < presorted_.size(); from += kPresortRun)
            runs.push_back({presorted_.data() + from, presorted_.data() + std::min(from + kPresortRun, presorted_.size())});
        if (!tail.empty())
            runs.push_back({tail.data(), tail.data() + tail.size()});
        const std::size_t k = runs.size();
        // Whether run a's head goes before run b's: an ended run never does, and of two equal heads
        // the earlier run's goes first, so that one comparison decides.
        const auto first = [&](std::size_t a, std::size_t b) {
            if (runs[a].at == runs[a].end)
                return false;
            if (runs[b].at == runs[b].end)
                return true;
            return a < b ? !less(*runs[b].at, *runs[a].at) : less(*runs[a].at, *runs[b].at);
        };
        // Node i (1 .. k-1) holds the loser of its two subtrees; the leaf of run r is node k + r.
        std::vector<std::size_t> losers(std::max<std::size_t>(k, 1));
        std::size_t winner = 0;
        {
            std::vector<std::size_t> winners(2 * k);
            for (std::size_t r = 0; r < k; ++r)
                winners[k + r] = r;
            for (std::size_t i = k; i-- > 1;) {
                const std::size_t a = winners[2 * i];
                const std::size_t b = winners[2 * i + 1];
                const bool aFirst = first(a, b);
                winners[i] = aFirst ? a : b;
                losers[i] = aFirst ? b : a;
            }
            winner = k > 1 ? winners[1] : 0;
        }
        merged.clear();
        merged.reserve(order_.size());
        bool inOrder = true;
        for (std::size_t n = order_.size(); n > 0; --n) {
            Run& run = runs[winner];
            Node* const node = *run.at;
            if (!merged.empty() && less(node, merged.back()))
                inOrder = false;
            merged.push_back(node);
            if (++run.at != run.end && run.at + 1 != run.end)
                __builtin_prefetch(run.at[1]);
            for (std::size_t i = (k + winner) / 2; i >= 1; i /= 2) {
                if (first(losers[i], winner))
                    std::swap(losers[i], winner);
            }
        }
        return inOrder;
    }

    static std::uint32_t Count(const Node* node) { return node ? node->count : 0; }
    static std::int32_t Height(const Node* node) { return node ? node->height : 0; }

    // --- node memory: chunks that grow with the table, and a free list ---
    template <class... Args>
    Node* NewNode(Args&&... args)
    {
        Slot* slot = free_;
        if (slot) {
            free_ = slot->nextFree;
        } else {
            if (chunkFill_ == chunkSize_) {
                chunkSize_ = std::min(kLargestChunk, std::max(kFirstChunk, size()));
                chunks_.push_back({std::make_unique<Slot[]>(chunkSize_), chunkSize_});
                chunkFill_ = 0;
            }
            slot = &chunks_.back().slots[chunkFill_++];
        }
        try {
            return ::new (&slot->node) Node(std::forward<Args>(args)...);
        } catch (...) {
            slot->nextFree = free_;
            free_ = slot;
            throw;
        }
    }
    void FreeNode(Node* node)
    {
        node->~Node();
        Slot* slot = reinterpret_cast<Slot*>(node);
        slot->nextFree = free_;
        free_ = slot;
    }
    void DestroyTree(Node* node)
    {
        while (node) {
            DestroyTree(node->right);
            Node* left = node->left;
            node->~Node();
            node = left;
        }
    }
    void AppendLinked(Node* node)
    {
        if (flat_) {
            node->count = static_cast<std::uint32_t>(order_.size());
            order_.push_back(node);
        } else {
            LinkBefore(nullptr, node);
        }
    }

    // --- the two shapes: flat until a row goes anywhere but the end ---
    void Link()
    {
        if (!flat_)
            return;
        root_ = Build(order_, 0, order_.size(), nullptr);
        order_ = {};
        presorted_ = {};
        flat_ = false;
    }
    static Node* Build(const std::vector<Node*>& nodes, std::size_t first, std::size_t last, Node* parent)
    {
        if (first == last)
            return nullptr;
        const std::size_t middle = first + (last - first) / 2;
        Node* node = nodes[middle];
        node->parent = parent;
        node->left = Build(nodes, first, middle, node);
        node->right = Build(nodes, middle + 1, last, node);
        Update(node);
        return node;
    }
    std::vector<Node*> TakeOrder()
    {
        presorted_ = {};
        if (flat_)
            return std::exchange(order_, {});
        std::vector<Node*> nodes;
        nodes.reserve(Count(root_));
        for (Node* node = First(); node; node = Next(node))
            nodes.push_back(node);
        root_ = nullptr;
        return nodes;
    }
    void SetFlat(std::vector<Node*> nodes)
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->count = static_cast<std::uint32_t>(i);
        order_ = std::move(nodes);
        presorted_ = {};
        root_ = nullptr;
        flat_ = true;
    }

    // --- positions ---
    Node* First() const
    {
        if (flat_)
            return order_.empty() ? nullptr : order_.front();
        Node* node = root_;
        while (node && node->left)
            node = node->left;
        return node;
    }
    Node* Next(Node* node) const
    {
        if (flat_) {
            const std::size_t i = std::size_t{node->count} + 1;
            return i < order_.size() ? order_[i] : nullptr;
        }
        if (node->right) {
            node = node->right;
            while (node->left)
                node = node->left;
            return node;
        }
        while (node->parent && node == node->parent->right)
            node = node->parent;
        return node->parent;
    }
    // The row before `node`; before the end, the last row.
    Node* Prev(Node* node) const
    {
        if (flat_) {
            const std::size_t i = node ? node->count : order_.size();
            return i > 0 ? order_[i - 1] : nullptr;
        }
        if (!node) {
            node = root_;
            while (node && node->right)
                node = node->right;
            return node;
        }
        if (node->left) {
            node = node->left;
            while (node->right)
                node = node->right;
            return node;
        }
        while (node->parent && node == node->parent->left)
            node = node->parent;
        return node->parent;
    }
    Node* NodeAt(std::size_t index) const
    {
        if (flat_)
            return index < order_.size() ? order_[index] : nullptr;
        Node* node = root_;
        while (node) {
            const std::size_t left = Count(node->left);
            if (index < left) {
                node = node->left;
            } else if (index == left) {
                return node;
            } else {
                index -= left + 1;
                node = node->right;
            }
        }
        return nullptr;
    }
    std::size_t IndexOf(const Node* node) const
    {
        if (!node)
            return size();
        if (flat_)
            return node->count;
        std::size_t index = Count(node->left);
        for (; node->parent; node = node->parent)
            if (node == node->parent->right)
                index += Count(node->parent->left) + 1;
        return index;
    }
    // The first node for which `before(row, key)` is false, and its index.
    template <class Key, class Before>
    std::pair<Node*, std::size_t> Bound(const Key& key, Before before) const
    {
        if (flat_) {
            const auto at = std::partition_point(order_.begin(), order_.end(),
                                                 [&](const Node* node) { return before(node->value, key); });
            return {at == order_.end() ? nullptr : *at, static_cast<std::size_t>(at - order_.begin())};
        }
        Node* found = nullptr;
        std::size_t index = Count(root_);
        std::size_t passed = 0;
        for (Node* node = root_; node;) {
            if (before(node->value, key)) {
                passed += Count(node->left) + 1;
                node = node->right;
            } else {
                found = node;
                index = passed + Count(node->left);
                node = node->left;
            }
        }
        return {found, index};
    }

    // --- the balanced tree (AVL, each node counting its subtree) ---
    static void Update(Node* node)
    {
        node->count = 1 + Count(node->left) + Count(node->right);
        node->height = 1 + std::max(Height(node->left), Height(node->right));
    }
    void Replace(Node* parent, Node* old, Node* node)
    {
        if (!parent)
            root_ = node;
        else if (parent->left == old)
            parent->left = node;
        else
            parent->right = node;
        if (node)
            node->parent = parent;
    }
    Node* RotateLeft(Node* x)
    {
        Node* y = x->right;
        Node* parent = x->parent;
        x->right = y->left;
        if (y->left)
            y->left->parent = x;
        Replace(parent, x, y);
        y->left = x;
        x->parent = y;
        Update(x);
        Update(y);
        return y;
    }
    Node* RotateRight(Node* x)
    {
        Node* y = x->left;
        Node* parent = x->parent;
        x->left = y->right;
        if (y->right)
            y->right->parent = x;
        Replace(parent, x, y);
        y->right = x;
        x->parent = y;
        Update(x);
        Update(y);
        return y;
    }
    // Restores heights, counts and balance from `node` up to the root.
    void Rebalance(Node* node)
    {
        while (node) {
            Update(node);
            const std::int32_t balance = Height(node->left) - Height(node->right);
            if (balance > 1) {
                if (Height(node->left->left) < Height(node->left->right))
                    RotateLeft(node->left);
                node = RotateRight(node);
            } else if (balance < -1) {
                if (Height(node->right->right) < Height(node->right->left))
                    RotateRight(node->right);
                node = RotateLeft(node);
            }
            node = node->parent;
        }
    }
    // Links a free node in before `at` (null: after the last row).
    void LinkBefore(Node* at, Node* node)
    {
        node->left = node->right = nullptr;
        node->count = 1;
        node->height = 1;
        if (!root_) {
            root_ = node;
            node->parent = nullptr;
            return;
        }
        Node* parent = nullptr;
        if (!at) {
            parent = root_;
            while (parent->right)
                parent = parent->right;
            parent->right = node;
        } else if (!at->left) {
            parent = at;
            at->left = node;
        } else {
            parent = at->left;
            while (parent->right)
                parent = parent->right;
            parent->right = node;
        }
        node->parent = parent;
        Rebalance(parent);
    }
    void Unlink(Node* node)
    {
        if (node->left && node->right)
            SwapWithSuccessor(node);
        Node* child = node->left ? node->left : node->right;
        Node* parent = node->parent;
        Replace(parent, node, child);
        Rebalance(parent);
    }
    // Exchanges the places of a node that has two children and of the first node after it, so that
    // the node keeps its memory and ends where it has at most one child.
    void SwapWithSuccessor(Node* a)
    {
        Node* b = a->right;
        while (b->left)
            b = b->left;
        Node* aParent = a->parent;
        Node* aLeft = a->left;
        Node* aRight = a->right;
        Node* bParent = b->parent;
        Node* bRight = b->right;
        std::swap(a->count, b->count);
        std::swap(a->height, b->height);
        Replace(aParent, a, b);
        b->left = aLeft;
        aLeft->parent = b;
        if (bParent == a) {
            b->right = a;
            a->parent = b;
        } else {
            b->right = aRight;
            aRight->parent = b;
            bParent->left = a;
            a->parent = bParent;
        }
        a->left = nullptr;
        a->right = bRight;
        if (bRight)
            bRight->parent = a;
    }

    // --- the index of ids: buckets chained through the nodes, built on the first lookup ---
    bool Indexed() const { return !buckets_.empty(); }
    std::size_t BucketOf(int id) const
    {
        return static_cast<std::size_t>((static_cast<std::uint32_t>(id) * 2654435769u) >> (32 - bucketBits_));
    }
    void BuildIndex() const
    {
        bucketBits_ = 4;
        while ((std::size_t{1} << bucketBits_) < size())
            ++bucketBits_;
        buckets_.assign(std::size_t{1} << bucketBits_, nullptr);
        for (Node* node = First(); node; node = Next(node))
            Chain(node);
    }
    void Chain(Node* node) const
    {
        Node*& head = buckets_[BucketOf(IdOf()(node->value))];
        node->nextOfId = head;
        head = node;
    }
    void FileId(Node* node)
    {
        if (!Indexed())
            return;
        if (size() > buckets_.size() && bucketBits_ < 31) {
            BuildIndex();
            return;
        }
        Chain(node);
    }
    void UnfileId(Node* node) { Unfile(node, IdOf()(node->value)); }
    void Unfile(Node* node, int id)
    {
        if (!Indexed())
            return;
        for (Node** link = &buckets_[BucketOf(id)]; *link; link = &(*link)->nextOfId) {
            if (*link == node) {
                *link = node->nextOfId;
                return;
            }
        }
    }
    Node* FirstOfId(int id) const
    {
        if (!Indexed())
            BuildIndex();
        Node* first = nullptr;
        std::size_t firstIndex = 0;
        bool counted = false;
        for (Node* node = buckets_[BucketOf(id)]; node; node = node->nextOfId) {
            if (IdOf()(node->value) != id)
                continue;
            if (!first) {
                first = node;
                continue;
            }
            // Several rows of one id: the first in the sequence.
            if (!counted) {
                firstIndex = IndexOf(first);
                counted = true;
            }
            const std::size_t index = IndexOf(node);
            if (index < firstIndex) {
                first = node;
                firstIndex = index;
            }
        }
        return first;
    }

    Node* root_ = nullptr;
    bool flat_ = true;
    std::vector<Node*> order_;  // the rows while flat
    // Flat: the first rows of order_ in sorted runs of kPresortRun (PresortAppended).
    std::vector<Node*> presorted_;
    mutable std::vector<Node*> buckets_;
    mutable int bucketBits_ = 0;
    std::vector<Chunk> chunks_;
    std::size_t chunkFill_ = 0;
    std::size_t chunkSize_ = 0;
    Slot* free_ = nullptr;
};
