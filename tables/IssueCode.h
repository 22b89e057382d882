#pragma once
// The codes of every instrument: the whole "IsCode" table, ordered by instrument name then code,
// so that the asset code finds the second form of an (instrument, code) pair.
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"

#include <QString>

class CIssueCodeItem : public CFERecordItem {
public:
    CIssueCodeItem() = default;
    // The lookup key.
    CIssueCodeItem(QString issueName, QString code) : issue_name(std::move(issueName)), i_code(std::move(code)) {}
    explicit CIssueCodeItem(RowCursor& row);

    friend bool operator<(const CIssueCodeItem& a, const CIssueCodeItem& b)
    {
        const int c = QString::compare(a.issue_name, b.issue_name, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a.i_code, b.i_code, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return issue_name; }
    QString GetColumnText(int column) const;
    // Issue codes are not carried by the clipboard.
    void ExportRecord(CDataDriver&, int) const override {}
    void ExportColumns(CDataDriver&, int) const override {}

    QString issue_name;
    QString i_code;
    QString i_code_s;
};

inline constexpr const char* kIssueCodeTable = "IsCode";
inline constexpr const char* kIssueCodeColumns = "issue_name,i_code,i_code_s";

class CAdminIssueCodeDataObject : public TDynamicDataSource<CIssueCodeItem> {
public:
    explicit CAdminIssueCodeDataObject(StreamRegistry& registry = TheStreamRegistry());

    void GetCellText(int column, QString& text) const override { text = m_current.GetColumnText(column); }
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    int GetColorFolder() const override { return 72; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int) const override { return m_crText; }
    QString GetTableName() const override { return QString::fromLatin1(kIssueCodeTable); }

    // The first row, in the table's order, that the test accepts, copied out under the lock.
    template <class Accept>
    bool CopyFirst(Accept accept, CIssueCodeItem& item) const
    {
        TableLock lock(Lock());
        for (const CIssueCodeItem& row : m_rows) {
            if (accept(row)) {
                item = row;
                return true;
            }
        }
        return false;
    }

private:
    COLORREF m_crText = 0;
};

// Every lookup below copies rows out under the table's lock; none waits for the table.

// The second form of the instrument's code; empty when the pair is not in the table.
QString FindIssueCodeS(const QString& issueName, const QString& code);
// The code's second form to show and enter: a blank code (twelve blanks) stays blank; a code not
// listed under the instrument gives the second form of the instrument's first row; empty when the
// instrument has no row.
QString GetIssueCodeS(const QString& issueName, const QString& iCode);
// The code whose second form is shortCode under the instrument; twelve blanks for an empty or
// blank short code (without reading the table), empty when none.
QString GetICodeByShortCode(const QString& issueName, const QString& shortCode);
// The third text of a three-text record.
inline QString GetThirdText(const CIssueCodeItem& item) { return item.i_code_s; }

// A code of twelve blanks: the form of "no code" in the 13-byte code fields.
inline constexpr const char* kBlankIssueCode = "            ";

extern CAdminIssueCodeDataObject* g_pIssueCodeDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CIssueCodeItem);
