#pragma once
// What a double click on a list row sends the main window: the page command and the paste, or nothing.
#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/colours/DefaultColorFolders.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/tests/ToolkitBaseSupport.h"

#include "tables/tests/QuoteTestSupport.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace trade_list_test {

// The built-in colour scheme as the table objects read it (without the currency folder, whose list
// the program's colour table opens on the process's registry).
class SchemeColours : public CToolkitTableServices {
public:
    SchemeColours() { CreateFixedColorFolders(m_folders); }
    COLORREF GetAppColor(int folder, int colour) override
    {
        for (std::size_t i = 0; i < m_folders.Size(); ++i)
            if (m_folders[i].m_nId == folder)
                if (const CColorTable::CColor* found = m_folders[i].FindColor(colour))
                    return found->m_crValue;
        return kGreyColor;
    }

private:
    CColorTable::FolderList m_folders;
};

// What the lists need of the program: its colours and the record transfer through which a double click
// copies its row.
struct ListEnvironment {
    ListEnvironment()
    {
        SetTableServices(&colours);
        SetRecordTransfer(&transfer);
    }
    ~ListEnvironment()
    {
        SetRecordTransfer(nullptr);
        SetTableServices(nullptr);
    }
    SchemeColours colours;
    CToolkitRecordTransfer transfer;
};

// The commands the frame got from a double click on the row, every post before a marker of its own
// delivered.
inline std::vector<UINT> CommandsOfDoubleClick(toolkit_base_test::TestMainFrame& frame, CFEListWnd& list, int row)
{
    constexpr UINT kMarker = 0xFFFE;
    EXPECT_TRUE(quote_test::WaitUntil([&] { return list.GetRowCount() > row; })) << row;
    frame.commands.clear();
    list.SetFocusRow(row, FALSE);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    frame.PostMessage(WM_COMMAND, kMarker);
    EXPECT_TRUE(quote_test::WaitUntil([&] {
        return std::find(frame.commands.begin(), frame.commands.end(), kMarker) != frame.commands.end();
    }));
    std::vector<UINT> commands = frame.commands;
    commands.erase(std::remove(commands.begin(), commands.end(), kMarker), commands.end());
    return commands;
}

}  // namespace trade_list_test
