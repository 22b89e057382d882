#pragma once
// A section of the user's profile held as a key-to-value map: simple per-key defaults such as the
// default quote currency ("DefaultCurrency") and registration ("DefaultRegDays") that the order
// dialogs look up by key ("Common"). Read when made, written back whole when destroyed. No lock:
// user-interface thread only.
#include <QString>

#include <map>

class CProfileSectionMap {
public:
    // Reads the section at once.
    explicit CProfileSectionMap(QString section);
    // Writes the section back (through the program's one writer; skipped after a failed write).
    ~CProfileSectionMap();
    CProfileSectionMap(const CProfileSectionMap&) = delete;
    CProfileSectionMap& operator=(const CProfileSectionMap&) = delete;

    // Every "key=value" line of the section sets its key; a line without '=' or without a key is
    // skipped. The whole section is read, so that Save never drops lines it did not hold.
    void Load();
    // Deletes the section, then writes every key = value. False when a write failed or was skipped.
    bool Save() const;
    // The key's value, or the default when the key is absent.
    QString Lookup(const QString& key, const QString& defaultValue) const;
    // An empty value removes the key.
    void SetValue(const QString& key, const QString& value);

    const QString& Section() const { return m_strSection; }
    const std::map<QString, QString>& Values() const { return m_map; }

private:
    QString m_strSection;
    std::map<QString, QString> m_map;
};

// Made by start-up, deleted (and so saved) at exit; null meanwhile only outside a run.
extern CProfileSectionMap* g_pDefaultCurrencyMap;  // "DefaultCurrency"
extern CProfileSectionMap* g_pDefaultRegDaysMap;   // "DefaultRegDays"
