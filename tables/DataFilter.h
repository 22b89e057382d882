#pragma once
// The two filter interfaces table objects use: a user filter consulted for every row (with its use
// flag kept in the user's profile), and the one operation through which a filter dialog tells a
// table object to rebuild its rows under the current filter.
#include <QString>

#include <cstdint>
#include <string>

class ItfDataFilter {
public:
    ItfDataFilter() = default;
    ItfDataFilter(const ItfDataFilter&) = default;
    ItfDataFilter& operator=(const ItfDataFilter&) = default;

    // Does the record pass (each filter class decides; the record is the caller's row type).
    virtual bool Accept(const void* record) = 0;
    virtual ~ItfDataFilter() = default;
    // Writes "UseFilter" into the section; nothing more is written after a failed write.
    virtual void SaveSettings(const char* section);
    // Reads "UseFilter" of the section (missing: 0).
    virtual void LoadSettings(const char* section);
    virtual void Reset() = 0;
    virtual bool EditDialog() = 0;
    virtual QString GetDescription() = 0;

    // The filter applies only while this is not 0.
    std::int32_t m_nUseFilter = 0;

    // The user's profile the filters use; empty: USER.ini in the current directory.
    static void SetProfilePath(std::string path);
    static std::string ProfilePath();
    // Whether a write of the filters' settings has failed (after which none is attempted).
    static bool ProfileWriteFailed();
    static void ClearProfileWriteFailed();
};

class ItfFilteredDS {
public:
    virtual void Refilter() = 0;

protected:
    ~ItfFilteredDS() = default;
};
