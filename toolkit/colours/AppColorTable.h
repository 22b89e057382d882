#pragma once

#include "toolkit/colours/ColorTable.h"
#include "toolkit/colours/CurrencyColorsFolderItf.h"

#include "platform/ui/post/PostTarget.h"
#include "platform/ui/post/Hwnd.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

using COLORREF = std::uint32_t;

// The application's colour scheme: the 17 fixed folders of the built-in scheme and the currency folder,
// read from the profile when it is built and written back when it is deleted. Built once by the
// application at start-up (after the currency lists have synchronized, before the table objects that
// keep colours), deleted at exit; g_pAppColorTable points at it meanwhile.
//
// The currency folders share one private currency list (g_pCurrencyListForColors) while any of them is
// alive, and each currency of that list gets a colour, up to 12 in a folder. User-interface thread only:
// the list's notices reach a folder as one posted message, and the folder changes itself when the
// message arrives.
class CAppColorTable : public CColorTable {
public:
    // The currency folder without the list's notices: the colours of "CurrencyList", of "PCT", "RUR",
    // "USD" and of the user-defined currency. Its construction and destruction count the live currency
    // folders (clones included): the first makes the private currency list, the last deletes it, writes
    // "CurrencyList" and saves its colours.
    class CCurrencyColorsFolderSuper : public CCurrencyColorsFolderItf {
    public:
        CCurrencyColorsFolderSuper();
        CCurrencyColorsFolderSuper(const CCurrencyColorsFolderSuper& other);
        CCurrencyColorsFolderSuper& operator=(const CCurrencyColorsFolderSuper&) = delete;
        ~CCurrencyColorsFolderSuper() override;
        std::unique_ptr<CColorsFolder> Clone() const override;
        bool AddColor(const QString& name, COLORREF value) override;
        void RemoveColor(const QString& name) override;

        static constexpr int kMaxColors = 12;
        static constexpr int kFirstColorId = 20;

    protected:
        // True for the folder whose construction made the private currency list.
        bool m_bMadeCurrencyList = false;
    };

    // The currency folder that also follows the private currency list: every currency of the list gets
    // the button-face colour, or its colour from the profile. The first one waits (a bounded wait) for
    // the list's first load; currencies that come later arrive through the list's notices.
    class CCurrencyColorsFolder : public CCurrencyColorsFolderSuper, private PostTarget {
    public:
        CCurrencyColorsFolder();
        // Attaches another listener and adds the currencies of the list that the copy lacks.
        CCurrencyColorsFolder(const CCurrencyColorsFolder& other);
        ~CCurrencyColorsFolder() override;
        std::unique_ptr<CColorsFolder> Clone() const override;

        // Adds a colour for every currency of the list that has none (while there is room), each with
        // its value from the profile when it has one. The notice of the list calls it.
        void AddListedCurrencies();

    private:
        void Attach();
        LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
        void DeliverInvalidate() override {}
        // From the listener routines: any thread, the registry lock held. One notice is posted until
        // the folder has taken it.
        void PostNotice();

        Hwnd m_hReceiver;
        std::atomic<bool> m_bNoticePending{false};
    };

    // Builds the default and the current folders and reads the current ones from the profile.
    CAppColorTable();
    // Saves every current folder, then deletes the default and the current folders.
    ~CAppColorTable() override;
    void CreateFolders(FolderList& list) override;
};

// The application's scheme, or null before start-up made it and after exit deleted it.
extern CAppColorTable* g_pAppColorTable;

// The value of a colour of the application scheme: grey (0x00808080) for folder 9, colour 1, a folder or
// colour that is absent, or while there is no scheme. User-interface thread.
COLORREF GetAppColor(int folder, int colour);
// The id of the first colour named exactly so, the currency folder first; 1 when there is none.
int FindColorIdByName(const QString& name);

// The items of a "CurrencyList" value: each item ends at a ","; text after the last "," is no item.
QStringList ParseCurrencyList(const QString& value);
