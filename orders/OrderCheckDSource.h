#pragma once
// The trader's order-check rules in memory: a table object fed from the rules file "OrderCheck.txt"
// instead of a table stream (it never opens one), its rows the file's rules by line position. The
// settings dialog keeps one for its life and writes the file when the user confirms; every order check
// reads the file afresh into one and releases it without writing.
//
// Reading is fail-closed: a file that is there but cannot be read leaves the table not loaded, with the
// error kept (and shown, for the settings dialog), so that nothing is written over it and a check refuses
// the order. A missing file is an empty, loaded table. Writing never truncates the old file in place: the
// rules go to a new file beside it, which then replaces it.
#include "orders/OrderCheckItem.h"

#include "tables/DynamicDataSource.h"

#include <QString>

#include <string>
#include <vector>

class CItemGroup;

// The rules file: "OrderCheck.txt" in the directory the program started in, made a full path once at
// start-up so that nothing later can move the rules away. UI thread.
void ResolveOrderCheckFilePath();
// Tests put the file elsewhere; an empty path restores the relative name.
void SetOrderCheckFilePath(const QString& path);
QString GetOrderCheckFilePath();

// Every member of the group has the price currency of the first (a member missing from the instrument
// table counts with an empty one); true for a group of one member or none.
bool HasOnePriceCurrency(const CItemGroup& group);

class COrderCheckDSource : public TDynamicDataSource<COrderCheckItem> {
public:
    // What a file that cannot be read does besides leaving the table not loaded: a message box (the
    // settings dialog), or nothing but LoadError (a check, which reports it as its own refusal).
    enum class FileErrors { Show, Keep };

    explicit COrderCheckDSource(FileErrors errors = FileErrors::Show, StreamRegistry& registry = TheStreamRegistry());

    // Empties the table and reads the file again. A line naming an instrument group with an amount limit
    // whose members have different price currencies is dropped with message 583.
    virtual void Load();
    // Writes every rule to the file; on success empties the table, which is then no longer loaded. False,
    // with the error's text and the rows kept, when the new file could not be written whole (the old one
    // stays as it was).
    bool Save(QString* error = nullptr);
    // Empties the table without writing anything (an order check is done with it).
    void Release();
    // One more than the largest rule id; 1 without rules.
    int NextRuleId() const;

    bool IsLoaded() const { return m_bLoaded; }
    // The file error of the last Load; empty when the file was read or is missing.
    const QString& LoadError() const { return m_loadError; }

    QString GetTableName() const override { return QStringLiteral("XXX"); }
    int GetColorFolder() const override { return 71; }
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    // Column 0 of the row as a check box, ticked for an enabled rule.
    bool DrawCell(int row, Dc* dc, const QRect& rect, int column) override;

    // The rules of a file's bytes, each line's rule with its line position as id (the group test aside).
    static std::vector<COrderCheckItem> ParseFile(const std::string& bytes, std::vector<QString>* lines = nullptr);

private:
    FileErrors m_errors;
    bool m_bLoaded = false;
    QString m_loadError;
};
