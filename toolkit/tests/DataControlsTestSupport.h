#pragma once
// A modeless dialog holding the data-bound controls' stand-ins (combos, lists, decimal edits) for the
// key combo, key list, check list and decimal edit tests; it records the commands its controls post
// and runs the test's data exchange.
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace data_controls_test {

inline constexpr int IDC_KEYS = 1001;        // drop-down list
inline constexpr int IDC_KEYS_EDIT = 1002;   // drop-down with an edit field
inline constexpr int IDC_INSTRUMENT = 1003;  // drop-down list
inline constexpr int IDC_KEY_LIST = 1004;
inline constexpr int IDC_CHECK_LIST = 1005;
inline constexpr int IDC_PRICE = 1006;
inline constexpr int IDC_QUANTITY = 1007;
inline constexpr int IDC_AMOUNT = 1008;
inline constexpr int IDC_CUSTOMER_COMBO = 5084;

inline DialogTemplate ControlsTemplate()
{
    DialogTemplate t;
    t.caption = QStringLiteral("Data controls");
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.rect = RECT{0, 0, 330, 190};
    auto add = [&t](int id, const char* cls, const char* text, DWORD style, RECT rect) {
        t.items.push_back(DialogItemTemplate{id, {}, QString::fromLatin1(cls), QString::fromLatin1(text),
                                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, rect});
    };
    add(IDC_STATIC, "STATIC", "Instrument:", SS_LEFT, RECT{7, 9, 60, 17});
    add(IDC_KEYS, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{62, 7, 150, 90});
    add(IDC_STATIC, "STATIC", "Firms:", SS_LEFT, RECT{7, 27, 60, 35});
    add(IDC_KEYS_EDIT, "COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, RECT{62, 25, 150, 90});
    add(IDC_INSTRUMENT, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{170, 7, 260, 90});
    add(IDC_CUSTOMER_COMBO, "COMBOBOX", "", CBS_DROPDOWN | WS_VSCROLL, RECT{170, 25, 260, 90});
    add(IDC_KEY_LIST, "LISTBOX", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, RECT{7, 100, 100, 180});
    add(IDC_CHECK_LIST, "LISTBOX", "",
        LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER | WS_VSCROLL, RECT{110, 100, 230, 180});
    add(IDC_STATIC, "STATIC", "Price:", SS_LEFT, RECT{7, 47, 60, 55});
    add(IDC_PRICE, "EDIT", "", ES_AUTOHSCROLL | ES_RIGHT | WS_BORDER, RECT{62, 45, 150, 57});
    add(IDC_STATIC, "STATIC", "Quantity:", SS_LEFT, RECT{7, 65, 60, 73});
    add(IDC_QUANTITY, "EDIT", "", ES_AUTOHSCROLL | ES_RIGHT | WS_BORDER, RECT{62, 63, 150, 75});
    add(IDC_STATIC, "STATIC", "Amount:", SS_LEFT, RECT{7, 83, 60, 91});
    add(IDC_AMOUNT, "EDIT", "", ES_AUTOHSCROLL | ES_RIGHT | WS_BORDER, RECT{62, 81, 150, 93});
    return t;
}

// The dialog: the notifications of its controls recorded, DoDataExchange the test's.
class ControlsDialog : public Dialog {
public:
    ControlsDialog() = default;

    bool Open()
    {
        if (!CreateIndirect(ControlsTemplate()))
            return false;
        ShowWindow(SW_SHOW);
        return true;
    }
    // (control id, notification code) of the commands so far; forgets them.
    std::vector<std::pair<int, UINT>> TakeCommands()
    {
        std::vector<std::pair<int, UINT>> out;
        out.swap(commands);
        return out;
    }

    std::vector<std::pair<int, UINT>> commands;
    std::function<void(DataExchange*)> exchange;

protected:
    // The notifications that reach the dialog (not those a control keeps for itself).
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override
    {
        if (code > 0)
            commands.emplace_back(static_cast<int>(id), static_cast<UINT>(code));
        return Dialog::OnCmdMsg(id, code, ui);
    }
    void DoDataExchange(DataExchange* dx) override
    {
        if (exchange)
            exchange(dx);
    }
};

// Runs the posts waiting for the UI thread.
inline void RunPosts()
{
    QTest::qWait(1);
    QCoreApplication::processEvents();
}

}  // namespace data_controls_test
