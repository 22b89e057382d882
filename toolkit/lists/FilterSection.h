#pragma once
// The criteria of which user filters are made: each section remembers one criterion, keeps it in the
// owning filter's settings section under keys prefixed by its name, describes it in words and matches
// a row's value (an instrument, a customer, a workstation) against it. Comparisons are exact and
// case-sensitive. A group criterion matches the members copied from the named group, not the group
// list as it changes later: the owner expands the group again when it needs to.
#include <QString>

#include <cstdint>
#include <vector>

// The members a group criterion copied from its group, in their order, and a hashed copy of them
// that Match asks: every change of the members goes through here, so the two never part.
class FilterMembers {
public:
    using const_iterator = std::vector<QString>::const_iterator;
    using iterator = const_iterator;
    using value_type = QString;

    FilterMembers() = default;
    FilterMembers(std::vector<QString> names) { *this = std::move(names); }
    FilterMembers& operator=(std::vector<QString> names)
    {
        m_names = std::move(names);
        Rehash();
        return *this;
    }
    void push_back(const QString& name)
    {
        m_names.push_back(name);
        Rehash();
    }
    void clear()
    {
        m_names.clear();
        m_slots.clear();
    }

    bool Contains(const QString& name) const
    {
        if (m_slots.empty())
            return false;
        const std::uint64_t h = Hash(name);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.hash == 0)
                return false;
            if (slot.hash == h && m_names[slot.index] == name)
                return true;
        }
    }
    const std::vector<QString>& Names() const { return m_names; }
    operator const std::vector<QString>&() const { return m_names; }
    bool empty() const { return m_names.empty(); }
    std::size_t size() const { return m_names.size(); }
    const QString& operator[](std::size_t i) const { return m_names[i]; }
    const_iterator begin() const { return m_names.begin(); }
    const_iterator end() const { return m_names.end(); }

    friend bool operator==(const FilterMembers& a, const FilterMembers& b) { return a.m_names == b.m_names; }
    friend bool operator==(const FilterMembers& a, const std::vector<QString>& b) { return a.m_names == b; }

private:
    // An open table of the members' hashes (a power of two, at most half full): a value that is no
    // member mostly meets an empty place without reading any member's text.
    struct Slot {
        std::uint64_t hash = 0;  // 0: empty
        std::size_t index = 0;   // into m_names
    };
    // Names are short codes: a plain FNV-1a over their characters, never 0.
    static std::uint64_t Hash(const QString& name)
    {
        std::uint64_t h = 14695981039346656037ull;
        for (const QChar c : name)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return h == 0 ? 1 : h;
    }
    void Rehash()
    {
        std::size_t size = 8;
        while (size < m_names.size() * 2)
            size *= 2;
        m_slots.assign(size, Slot{});
        for (std::size_t n = 0; n < m_names.size(); ++n) {
            const std::uint64_t h = Hash(m_names[n]);
            std::size_t i = h & (size - 1);
            while (m_slots[i].hash != 0)
                i = (i + 1) & (size - 1);
            m_slots[i] = Slot{h, n};
        }
    }

    std::vector<QString> m_names;
    std::vector<Slot> m_slots;
};

class CFilterSection {
public:
    explicit CFilterSection(const QString& name) : m_strName(name) {}
    virtual ~CFilterSection() = default;

    virtual void Save(const QString& section) = 0;
    virtual void Load(const QString& section) = 0;
    virtual QString Describe() = 0;
    // Empty when Describe is; else the label (the name when the label is empty), "=" and Describe.
    virtual QString DescribeWithLabel(const QString& label);
    virtual void Clear() = 0;
    virtual bool Match(const QString& value) = 0;

    const QString& Name() const { return m_strName; }

protected:
    // name + suffix in the section: a text (at most 1023 characters) and a decimal mode (missing: 0).
    QString ReadText(const QString& section, const char* suffix) const;
    int ReadMode(const QString& section) const;
    void WriteText(const QString& section, const char* suffix, const QString& value) const;
    void WriteMode(const QString& section, int mode) const;

    QString m_strName;
};

// Modes: 0 every instrument, 1 one instrument, 2 the instruments of a listing (their "List" field in
// the global instruments table), 3 the instruments of a group of "IssueGroup".
class CInstrumentSection : public CFilterSection {
public:
    explicit CInstrumentSection(const QString& name) : CFilterSection(name) {}

    void Save(const QString& section) override;
    void Load(const QString& section) override;
    QString Describe() override;
    void Clear() override;
    bool Match(const QString& value) override;
    // Members := the members of the last "IssueGroup" group named GroupStr; unchanged when none is.
    virtual void ExpandGroup();

    int m_nMode = 0;
    QString m_strStr;
    QString m_strListingStr;
    QString m_strGroupStr;
    FilterMembers m_members;
};

// Modes: 0 every customer, 1 one customer, 2 the customers of a group of "CustGroup".
class CCustomerSection : public CFilterSection {
public:
    explicit CCustomerSection(const QString& name) : CFilterSection(name) {}

    void Save(const QString& section) override;
    void Load(const QString& section) override;
    QString Describe() override;
    void Clear() override;
    bool Match(const QString& value) override;
    // Members := the members of the last "CustGroup" group named GroupStr; unchanged when none is.
    void ExpandCustomerGroup();

    int m_nMode = 0;
    QString m_strStr;
    QString m_strGroupStr;
    FilterMembers m_members;
};

// Modes: 0 every workstation, 1 one workstation; any other mode (a hand-edited file) passes nothing.
class CWksSection : public CFilterSection {
public:
    explicit CWksSection(const QString& name) : CFilterSection(name) {}

    void Save(const QString& section) override;
    void Load(const QString& section) override;
    QString Describe() override;
    void Clear() override;
    bool Match(const QString& value) override;

    int m_nMode = 0;
    QString m_strStr;
};
