#pragma once
// What the table objects need of the window toolkit, which sits above them: colours of the
// application colour table, localised strings, the user profile, and the window that shows the
// data server's error boxes, the wait cursor. The toolkit installs its own at start-up; until then
// the defaults answer (grey colours, the built-in texts, profile defaults, errors logged only, no
// wait cursor).
#include "platform/ui/post/Hwnd.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <string>

using COLORREF = std::uint32_t;

class TableServices {
public:
    virtual ~TableServices() = default;
    // Grey 0x808080 when the folder or colour is absent.
    virtual COLORREF GetAppColor(int folder, int colour);
    virtual QString LoadLocalizedString(int id);
    virtual int GetProfileInt(const char* section, const char* key, int defaultValue);
    // The application's wait cursor around a long operation of the user-interface thread (a filter
    // rebuilding its list); the defaults show nothing.
    virtual void BeginWaitCursor();
    virtual void EndWaitCursor();
    // The user's settings file the tables read. The default: USER.ini in the current directory.
    virtual std::string GetProfilePath();
    // [section] key = value (UTF-8) in the user's settings file, through the program's one writer: after
    // a failed write nothing more is written in the run. A null value deletes the key, a null key the
    // section. False when the write failed, was refused or was skipped. The default writes the file
    // itself and keeps its own failed flag (a program without the toolkit has no other writer).
    virtual bool WriteProfileString(const char* section, const char* key, const char* value);

private:
    std::atomic<bool> m_profileWriteFailed{false};
};

// Not owned; null restores the defaults. Set once at start-up, before table objects exist.
void SetTableServices(TableServices* services);
TableServices& GetTableServices();

// The wait cursor for the life of the scope.
class WaitCursorScope {
public:
    WaitCursorScope() { GetTableServices().BeginWaitCursor(); }
    ~WaitCursorScope() { GetTableServices().EndWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

// The main window: a data server error reaches it as WM_FE_NOTIFY 0x8700 with a heap QString
// (posted; the window shows the box on the user-interface thread). Any thread.
void SetTableErrorWindow(Hwnd hwnd);
Hwnd GetTableErrorWindow();

inline constexpr int kStrDataServerError = 6235;
inline constexpr std::uint32_t kFeNotifyErrorBox = 0x8700;
