#pragma once
// The criteria of which user filters are made: each section remembers one criterion, keeps it in the
// owning filter's settings section under keys prefixed by its name, describes it in words and matches
// a row's value (an instrument, a customer, a workstation) against it. Comparisons are exact and
// case-sensitive. A group criterion matches the members copied from the named group, not the group
// list as it changes later: the owner expands the group again when it needs to.
#include <QString>

#include <vector>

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
    std::vector<QString> m_members;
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
    std::vector<QString> m_members;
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
