#pragma once
// What the tests of the window, dialog and drop bases share: a sandbox exchange whose currency lists are
// the program's (base currency USD; EUR, GBP, CHF listed), an application object with its own settings file,
// the record transfer installed, the help routine recorded, and toolkit windows and dialogs that count what
// they are told.
#include "ToolkitTestSupport.h"

#include "tables/tests/CurrencyTestSupport.h"

#include "toolkit/AppHelp.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/resources/FrameSymbols.h"

#include "link/XHandle.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/DataDriver.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace toolkit_base_test {

// A panel of a dialog: a caption, an edit for the instrument, an edit for the price and a button.
inline constexpr UINT IDD_TEST_PANEL = 64210;
inline constexpr int IDC_TEST_ISSUE = 64211;
inline constexpr int IDC_TEST_PRICE = 64212;
inline constexpr int IDC_TEST_SEND = 64213;
// The same panel as a dialog window of its own.
inline constexpr UINT IDD_TEST_POPUP = 64214;

inline void RegisterPanelTemplate()
{
    if (Resources::FindDialog(IDD_TEST_PANEL))
        return;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    DialogTemplate t;
    t.id = IDD_TEST_PANEL;
    t.caption = QStringLiteral("Order");
    t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    t.rect = RECT{0, 0, 150, 56};
    t.items = {
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("Instrument:"), child, 0, RECT{4, 6, 50, 14}},
        {IDC_TEST_ISSUE, {}, QStringLiteral("EDIT"), {}, child | WS_TABSTOP | WS_BORDER, 0, RECT{52, 4, 146, 16}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("Price:"), child, 0, RECT{4, 22, 50, 30}},
        {IDC_TEST_PRICE, {}, QStringLiteral("EDIT"), {}, child | WS_TABSTOP | WS_BORDER, 0, RECT{52, 20, 146, 32}},
        {IDC_TEST_SEND, {}, QStringLiteral("BUTTON"), QStringLiteral("&Send"), child | WS_TABSTOP, 0, RECT{96, 38, 146, 52}},
    };
    Resources::AddDialog(t);
    t.id = IDD_TEST_POPUP;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    Resources::AddDialog(t);
}

// A plain window that takes no part in the linking: the outermost toolkit windows' parent.
class HostWindow : public Window {
public:
    BOOL CreateHost(int width = 420, int height = 260)
    {
        return Create(QStringLiteral("ToolkitTestHost"), QStringLiteral("host"), WS_OVERLAPPEDWINDOW,
                      RECT{0, 0, width, height}, nullptr);
    }
};

// A toolkit window that counts its repaints, keeps what is dropped on it and paints its colour and code.
class TestWnd : public CFECurWnd {
public:
    explicit TestWnd(int flags, QString key = {}) : CFECurWnd(flags), key(std::move(key)) {}

    BOOL CreateChild(Window* parent, RECT rect = RECT{0, 0, 160, 90}, UINT id = 0)
    {
        return Create(QStringLiteral("ToolkitTestWnd"), {}, WS_CHILD | WS_VISIBLE, rect, parent, id);
    }
    BOOL CreateTop()
    {
        return Create(QStringLiteral("ToolkitTestWnd"), QStringLiteral("top"), WS_OVERLAPPEDWINDOW,
                      RECT{0, 0, 160, 90}, nullptr);
    }

    QString Code() const { return GetViewRate().currency; }
    const LOGFONT& LogFont() const { return m_logFont; }
    int MenuFlags() { return GetMenuFlags(); }

    QString key;
    const AcceptedDrop* drops = kNoDrops;
    bool multiRows = false;
    bool throwWhilePainting = false;
    int rateChanges = 0;
    std::vector<CDataDriver> dropped;
    std::vector<POINT> dropPoints;
    std::map<QString, COLORREF> keyColors;
    UINT newWindowCommand = 0xFFFF;

    QString QuerySettingsKey() override { return key; }
    const AcceptedDrop* GetAcceptedDrops() override { return drops; }
    bool AcceptsMultiRows() override { return multiRows; }
    UINT GetNewWindowCommand() override { return newWindowCommand; }
    QString GetNewWindowText() override { return QStringLiteral("Test Window"); }
    COLORREF GetKeyColor(const QString& code) override
    {
        const auto it = keyColors.find(code);
        return it != keyColors.end() ? it->second : CFECurWnd::GetKeyColor(code);
    }
    void OnViewRateChanged() override
    {
        ++rateChanges;
        CFECurWnd::OnViewRateChanged();
    }
    int OnDataDropped(CDataDriver* records, int x, int y) override
    {
        dropped.push_back(*records);
        dropPoints.push_back(POINT{x, y});
        return 1;
    }
    BOOL PaintWindow() override
    {
        if (throwWhilePainting)
            GetViewRate().CheckValid();
        if (GetPaintRegion().isEmpty())
            return TRUE;
        PaintDc dc(GetClientWidget(), GetPaintRegion());
        RECT client = GetClientRect();
        dc.FillSolidRect(client, GetBackColor());
        ::Font font;
        font.CreateFontIndirect(m_logFont);
        dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        RECT text{client.left + 6, client.top + 4, client.right - 6, client.bottom - 4};
        dc.DrawText(QStringLiteral("Amounts in %1, rate %2").arg(Code()).arg(GetViewRate().rate), &text,
                    DT_LEFT | DT_TOP | DT_WORDBREAK);
        return TRUE;
    }
};

// A toolkit dialog over the panel template that counts its redraws and keeps what is dropped on it.
class TestDlg : public CFECurDlg {
public:
    explicit TestDlg(int flags, QString key = {}) : CFECurDlg(flags, IDD_TEST_PANEL), key(std::move(key)) {}

    BOOL CreatePanel(Window* parent)
    {
        RegisterPanelTemplate();
        return Create(IDD_TEST_PANEL, parent);
    }
    BOOL CreatePopup(Window* parent)
    {
        RegisterPanelTemplate();
        return Create(IDD_TEST_POPUP, parent);
    }

    QString Code() const { return GetViewRate().currency; }
    Window* Item(int id) const { return GetDlgItem(id); }
    Window* Focused() { return FocusedControl(); }

    QString key;
    const AcceptedDrop* drops = kNoDrops;
    bool throwWhilePainting = false;
    int redraws = 0;
    std::vector<CDataDriver> dropped;
    std::map<QString, COLORREF> keyColors;

    QString QuerySettingsKey() override { return key; }
    const AcceptedDrop* GetAcceptedDrops() override { return drops; }
    COLORREF GetKeyColor(const QString& code) override
    {
        const auto it = keyColors.find(code);
        return it != keyColors.end() ? it->second : CFECurDlg::GetKeyColor(code);
    }
    void RedrawDialog() override
    {
        ++redraws;
        CFECurDlg::RedrawDialog();
    }
    BOOL PaintWindow() override
    {
        if (throwWhilePainting)
            GetViewRate().CheckValid();
        return CFECurDlg::PaintWindow();
    }
    int OnDataDropped(CDataDriver* records, int, int) override
    {
        dropped.push_back(*records);
        if (records->GetRowCount() > 0)
            SetDlgItemText(IDC_TEST_ISSUE, records->GetCellText(0, records->FindColumn(QStringLiteral("issue_name"))));
        return 1;
    }
};

// The main window as the toolkit sees it: it keeps the active toolkit window and records the commands that
// reach it.
class TestMainFrame : public FrameWnd {
public:
    TestMainFrame()
    {
        MapMessage(WM_FE_ACTIVEWINDOW, [this](WPARAM w, LPARAM l) -> LRESULT {
            if (w == 1) {
                *reinterpret_cast<Hwnd*>(l) = active;
                return 1;
            }
            active = Hwnd::FromParam(static_cast<std::uint64_t>(l));
            activations.push_back(active);
            return 1;
        });
    }
    BOOL CreateFrame() { return Create(QStringLiteral("ToolkitTestFrame"), QStringLiteral("Vantor"), WS_OVERLAPPEDWINDOW); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return FrameWnd::OnCommand(wParam, lParam);
    }

    Hwnd active;
    std::vector<Hwnd> activations;
    std::vector<UINT> commands;
};

// The main window as the shell's routes commands: to the active toolkit window first.
class RoutingFrame : public TestMainFrame {
public:
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override
    {
        if (Window* window = FromHandle(active); window && window->OnCmdMsg(id, code, ui))
            return TRUE;
        return TestMainFrame::OnCmdMsg(id, code, ui);
    }
};

// The program's main window for a test: the shell's keys (Shift+Insert pastes, Ctrl+Insert copies, the
// F-keys) and its commands routed to the active toolkit window. It is the application's main window, shown
// and active, while it lives; the test's windows are created in it.
class KeyedMainFrame : public RoutingFrame {
public:
    bool Open()
    {
        if (!CreateFrame())
            return false;
        AccelTable keys;
        keys.LoadAccelerators(IDR_MAINFRAME);
        SetAccelerators(keys);
        WinApp* app = WinApp::Get();
        if (!app)
            return false;
        m_previous = app->m_pMainWnd;
        app->m_pMainWnd = this;
        ShowWindow(SW_SHOW);
        GetWidget()->activateWindow();
        return QTest::qWaitForWindowActive(GetWidget());
    }
    ~KeyedMainFrame() override
    {
        if (WinApp* app = WinApp::Get(); app && app->m_pMainWnd == this)
            app->m_pMainWnd = m_previous;
        DestroyWindow();
    }

private:
    Window* m_previous = nullptr;
};

// A record set as a table object exports it.
inline CDataDriver RecordSet(const char* table, const char* classTag, int rows, const char* issue = "NWND")
{
    CDataDriver records;
    records.SetTableName(QString::fromLatin1(table));
    records.SetClassTag(QString::fromLatin1(classTag));
    const int column = records.AddColumn(QStringLiteral("issue_name"), kColTextW, 0, 0);
    if (rows > 0)
        records.AddRows(rows);
    for (int row = 0; row < rows; ++row)
        records.SetStringW(QString::fromLatin1(issue), column, row);
    return records;
}

// Dropped data held in memory.
class MemoryRecords : public RecordDataObject {
public:
    explicit MemoryRecords(std::optional<DataBlock> block) : m_block(std::move(block)) {}
    explicit MemoryRecords(const CDataDriver& records) : m_block(records.Serialize()) {}
    std::optional<DataBlock> GetRecordBlock() const override { return m_block; }

private:
    std::optional<DataBlock> m_block;
};

struct HelpCall {
    std::uintptr_t data;
    UINT command;
    friend bool operator==(const HelpCall&, const HelpCall&) = default;
};

class ToolkitBaseTest : public currency_test::CurrencySandboxTest {
protected:
    void SetUp() override
    {
        CurrencySandboxTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir_.isValid());
        app_ = std::make_unique<WinApp>(QStringLiteral("Karvel Vantor"));
        app_->m_pszProfileName = dir_.filePath(QStringLiteral("USER.ini"));
        GetProfileWriter().Reset(app_->m_pszProfileName);
        SetRecordTransfer(&transfer);
        SetAppHelpRoutine([this](std::uintptr_t data, UINT command) { helpCalls.push_back({data, command}); });
        ClearClipboard();
        ASSERT_TRUE(host.CreateHost());
        host.ShowWindow(SW_SHOW);
        host.GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        SetAppHelpRoutine({});
        SetRecordTransfer(nullptr);
        g_bAutoTest = false;
        GetProfileWriter().Reset(QString());
        app_.reset();
        CurrencySandboxTest::TearDown();
    }

    static void ClearClipboard()
    {
        if (OpenClipboard()) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    static LRESULT SetRate(Window& window, const QString& code, UINT message = WM_FE_SETVIEWRATE)
    {
        return window.SendMessage(message, reinterpret_cast<WPARAM>(&code));
    }
    std::string Profile() const { return app_->m_pszProfileName.toStdString(); }

    QTemporaryDir dir_;
    std::unique_ptr<WinApp> app_;
    CToolkitRecordTransfer transfer;
    std::vector<HelpCall> helpCalls;
    // A plain window, shown and active: the outermost toolkit windows' parent.
    HostWindow host;
};

}  // namespace toolkit_base_test
