// The filter panel above filtered lists and the filter sections of which user filters are made; the
// issuer-information command the instruments and trades lists share, and the typed-key forwarding of
// pages with a filter edit.
#include "toolkit/tests/ControlHost.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "toolkit/lists/FilterKeys.h"
#include "toolkit/lists/FilterPanel.h"
#include "toolkit/lists/FilterSection.h"
#include "toolkit/dialogs/IssuerInformation.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataFilter.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ItemGroup.h"
#include "tables/WholeTable.h"
#include "link/AddressWatch.h"

#include <QDir>
#include <QLineEdit>

namespace {

// A filter of one customer section, with a dialog the test answers.
class CustomerFilter : public ItfDataFilter {
public:
    // The tests here never judge rows: the table below only counts its refilters, so a constant
    // answer is enough.
    bool Accept(const void*) override { return true; }
    void Reset() override { section.Clear(); }
    // Counts the dialog before looking at confirm, so a cancelled dialog is counted too.
    // Cancelling returns false with the section untouched; confirming overwrites mode and value,
    // after which GetDescription yields "Customer=ABC;" whatever stood there before.
    bool EditDialog() override
    {
        ++dialogs;
        if (!confirm)
            return false;
        section.m_nMode = 1;
        section.m_strStr = QStringLiteral("ABC");
        return true;
    }
    QString GetDescription() override { return section.DescribeWithLabel(QStringLiteral("Customer")); }

    // The name "Cust" does not show in this filter's description, because GetDescription passes a
    // label of its own; the name is used only when the label is empty.
    CCustomerSection section{QStringLiteral("Cust")};
    // Starts as a cancelled dialog; a test that wants the section changed has to set it to true.
    bool confirm = false;
    int dialogs = 0;
};

// Records how often the panel asks for a re-filter, without holding any rows.
class CountingTable : public ItfFilteredDS {
public:
    void Refilter() override { ++refilters; }
    int refilters = 0;
};

// Parent window that counts the WM_FE_NOTIFY messages reaching it, which is how a test sees
// whether the panel told its parent of a change.
class NotifiedHost : public ControlHost {
public:
    int notices = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_NOTIFY)
            ++notices;
        // The message is counted and still handed on, so the host otherwise behaves as a plain
        // ControlHost.
        return ControlHost::WindowProc(message, wParam, lParam);
    }
};

class FilterTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        // The writer is shared rather than owned by the fixture, so each test points it at its own
        // profile before anything is saved through it.
        GetProfileWriter().Reset(app_->m_pszProfileName);
        SetTableServices(&services);
    }
    void TearDown() override
    {
        // services is a member of this fixture, so the global pointer to it must go before the
        // fixture is destroyed.
        SetTableServices(nullptr);
        g_IssueGroup.clear();
        g_CustGroup.clear();
        // The pointer may refer to a table local to the test body, which is already destroyed when
        // this runs. It is only reset here and must not be dereferenced.
        g_pIssuesWideDataObject = nullptr;
        LanguageFileTest::TearDown();
    }
    QString Profile() const { return app_->m_pszProfileName; }

    CToolkitTableServices services;
    // A failed ASSERT in a helper leaves only the helper, so the calling test would run on, marked
    // as failed, without its key.
    void WriteKey(const char* section, const char* key, const char* value)
    {
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, Profile().toStdString().c_str()));
    }
};

// --- sections

TEST_F(FilterTest, SectionsDescribeThemselvesByMode)
{
    CInstrumentSection instr(QStringLiteral("Instr"));
    CCustomerSection cust(QStringLiteral("Cust"));
    CWksSection wks(QStringLiteral("Wks"));
    // Every text is filled in at once, so only the mode decides which of them a section describes.
    instr.m_strStr = QStringLiteral("ALFA1");
    instr.m_strListingStr = QStringLiteral("A1");
    instr.m_strGroupStr = QStringLiteral("Banks");
    cust.m_strStr = QStringLiteral("ABC");
    cust.m_strGroupStr = QStringLiteral("Funds");
    wks.m_strStr = QStringLiteral("WK01");
    const struct {
        CFilterSection* section;
        int* mode;
        int value;
        // The trailing blank is part of the expected text: a single instrument or customer ends in
        // ";", while listings, groups and workstations end in "; ".
        const char* plain;
        const char* labelled;  // with the label "Customer"
        // With an empty label the section's own name takes its place. If the description itself is
        // empty, neither is written: mode 0 gives "" and not "Customer=".
        const char* named;     // with no label
    } cases[] = {
        {&instr, &instr.m_nMode, 0, "", "", ""},
        {&instr, &instr.m_nMode, 1, "ALFA1;", "Customer=ALFA1;", "Instr=ALFA1;"},
        {&instr, &instr.m_nMode, 2, "A1; ", "Customer=A1; ", "Instr=A1; "},
        {&instr, &instr.m_nMode, 3, "Banks; ", "Customer=Banks; ", "Instr=Banks; "},
        {&cust, &cust.m_nMode, 1, "ABC;", "Customer=ABC;", "Cust=ABC;"},
        {&cust, &cust.m_nMode, 2, "Funds; ", "Customer=Funds; ", "Cust=Funds; "},
        {&cust, &cust.m_nMode, 3, "", "", ""},
        {&wks, &wks.m_nMode, 1, "WK01; ", "Customer=WK01; ", "Wks=WK01; "},
        {&wks, &wks.m_nMode, 2, "", "", ""},
    };
    // The rows share three section objects, so each row sets its mode before describing and
    // depends on no earlier row.
    for (const auto& c : cases) {
        *c.mode = c.value;
        const QString what = c.section->Name() + QString::number(c.value);
        EXPECT_EQ(c.section->Describe(), QString::fromLatin1(c.plain)) << what.toStdString();
        EXPECT_EQ(c.section->DescribeWithLabel(QStringLiteral("Customer")), QString::fromLatin1(c.labelled))
            << what.toStdString();
        EXPECT_EQ(c.section->DescribeWithLabel(QString()), QString::fromLatin1(c.named)) << what.toStdString();
    }
}

TEST_F(FilterTest, SectionsMatchExactlyAndAHandEditedWorkstationModePassesNothing)
{
    CCustomerSection cust(QStringLiteral("Cust"));
    cust.m_nMode = 1;
    cust.m_strStr = QStringLiteral("ABC");
    EXPECT_TRUE(cust.Match(QStringLiteral("ABC")));
    EXPECT_FALSE(cust.Match(QStringLiteral("abc")));
    EXPECT_FALSE(cust.Match(QStringLiteral("ABCD")));

    // Mode 2 has no meaning for a workstation section, yet Load keeps it as read instead of
    // falling back to 0. The difference matters: mode 0 passes everything, while mode 2 passes
    // nothing, not even the stored "WK01".
    WriteKey("WksFilter", "WksMode", "2");
    WriteKey("WksFilter", "WksStr", "WK01");
    CWksSection wks(QStringLiteral("Wks"));
    wks.Load(QStringLiteral("WksFilter"));
    EXPECT_EQ(wks.m_nMode, 2);
    EXPECT_FALSE(wks.Match(QStringLiteral("WK01")));
    EXPECT_FALSE(wks.Match(QString()));
    wks.m_nMode = 0;
    EXPECT_TRUE(wks.Match(QStringLiteral("anything")));
}

TEST_F(FilterTest, AListingSectionPassesExactlyTheInstrumentsOfThatListingCaseIncluded)
{
    // The registry keeps company with a pointer to watch, so watch is declared first and destroyed
    // last.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> wide(false, registry);
    // Match is given only the instrument's name; the listing to compare has to come from this
    // global table.
    g_pIssuesWideDataObject = &wide;
    {
        // Rows are inserted under the table's lock, and the inner scope releases it before
        // OnSynchronized is called.
        TableLock lock(wide.Lock());
        wide.OnStreamBegin();
        const struct {
            const char* name;
            // "b1" differs from the wanted "B1" only in case and "B2" only in its last character,
            // so a loose comparison would let one of them through.
            const char* lstg;
        } rows[] = {{"ALFA1", "B1"}, {"BETA2", "b1"}, {"GAMA3", "B2"}, {"DELT4", "B1"}};
        int id = 1;
        for (const auto& r : rows) {
            CIssuesWideItem item(QString::fromLatin1(r.name));
            item.id = id++;
            item.deleted = ' ';
            item.lstg = QString::fromLatin1(r.lstg);
            wide.InsertItem(item);
        }
    }
    wide.OnSynchronized();
    CInstrumentSection section(QStringLiteral("Instr"));
    section.m_nMode = 2;
    section.m_strListingStr = QStringLiteral("B1");
    QStringList passed;
    // "NONE9" is not in the table and so has no listing; an unknown instrument must not pass.
    for (const char* name : {"ALFA1", "BETA2", "GAMA3", "DELT4", "NONE9"})
        if (section.Match(QString::fromLatin1(name)))
            passed << QString::fromLatin1(name);
    EXPECT_EQ(passed, (QStringList{QStringLiteral("ALFA1"), QStringLiteral("DELT4")}));
}

TEST_F(FilterTest, GroupsExpandFromTheLastGroupOfTheNameAndAnUnknownGroupPassesNothing)
{
    // Two groups are called exactly "Banks" and a later one differs in case. The second "Banks"
    // must win: taking the first would pass ALFA1, and ignoring case would pick the group with
    // DELT4.
    g_IssueGroup = {{QStringLiteral("Banks"), 1, {QStringLiteral("ALFA1")}},
                    {QStringLiteral("Banks"), 1, {QStringLiteral("BETA2"), QStringLiteral("GAMA3")}},
                    {QStringLiteral("banks"), 1, {QStringLiteral("DELT4")}}};
    g_CustGroup = {{QStringLiteral("Funds"), 1, {QStringLiteral("C01"), QStringLiteral("C02")}}};

    CInstrumentSection instr(QStringLiteral("Instr"));
    instr.m_nMode = 3;
    instr.m_strGroupStr = QStringLiteral("Banks");
    // Setting the group's name does not fill m_members; a group section has to be expanded before
    // Match can find its instruments.
    instr.ExpandGroup();
    EXPECT_EQ(instr.m_members, (std::vector<QString>{QStringLiteral("BETA2"), QStringLiteral("GAMA3")}));
    EXPECT_TRUE(instr.Match(QStringLiteral("GAMA3")));
    EXPECT_FALSE(instr.Match(QStringLiteral("ALFA1")));

    CInstrumentSection unknown(QStringLiteral("Instr"));
    unknown.m_nMode = 3;
    unknown.m_strGroupStr = QStringLiteral("Brokers");
    // An unknown group leaves this fresh section without members, and mode 3 with no members
    // passes nothing rather than everything.
    unknown.ExpandGroup();
    EXPECT_TRUE(unknown.m_members.empty());
    EXPECT_FALSE(unknown.Match(QStringLiteral("ALFA1")));

    CCustomerSection cust(QStringLiteral("Cust"));
    cust.m_nMode = 2;
    cust.m_strGroupStr = QStringLiteral("Funds");
    cust.ExpandCustomerGroup();
    EXPECT_TRUE(cust.Match(QStringLiteral("C02")));
    cust.m_strGroupStr = QStringLiteral("Nobody");
    cust.ExpandCustomerGroup();
    EXPECT_TRUE(cust.Match(QStringLiteral("C02"))) << "an unknown group leaves the members as they were";
    // Clear is what drops members left by an earlier expansion, and it puts the mode back to 0 as
    // well.
    cust.Clear();
    EXPECT_TRUE(cust.m_members.empty());
    EXPECT_EQ(cust.m_nMode, 0);
}

TEST_F(FilterTest, SectionsSaveTheirKeysAndLoadThemBackWithoutTheMembers)
{
    CInstrumentSection saved(QStringLiteral("Instr"));
    saved.m_nMode = 3;
    saved.m_strStr = QStringLiteral("ALFA1");
    saved.m_strListingStr = QStringLiteral("B1");
    saved.m_strGroupStr = QStringLiteral("Banks");
    // Filled only to show that members do not come back through Load; after loading, the group
    // must be expanded again.
    saved.m_members = {QStringLiteral("ALFA1")};
    saved.Save(QStringLiteral("OrdersFilter"));
    const std::string file = Profile().toStdString();
    // Reads the file directly, because a Save and Load that agreed on wrong key names would still
    // pass the round trip. A key is the section's name plus a suffix: "Instr" and "Mode" give
    // "InstrMode".
    EXPECT_EQ(GetPrivateProfileString("OrdersFilter", "InstrMode", "", file), "3");
    EXPECT_EQ(GetPrivateProfileString("OrdersFilter", "InstrListingStr", "", file), "B1");

    CInstrumentSection loaded(QStringLiteral("Instr"));
    loaded.Load(QStringLiteral("OrdersFilter"));
    EXPECT_EQ(loaded.m_nMode, 3);
    EXPECT_EQ(loaded.m_strStr, QStringLiteral("ALFA1"));
    EXPECT_EQ(loaded.m_strListingStr, QStringLiteral("B1"));
    EXPECT_EQ(loaded.m_strGroupStr, QStringLiteral("Banks"));
    EXPECT_TRUE(loaded.m_members.empty());

    WriteKey("Odd", "CustMode", "x7");
    // Of these 1500 characters Load keeps the first 1023 and drops 477 without failing.
    WriteKey("Odd", "CustStr", std::string(1500, 'Q').c_str());
    CCustomerSection odd(QStringLiteral("Cust"));
    odd.Load(QStringLiteral("Odd"));
    EXPECT_EQ(odd.m_nMode, 0) << "a mode that is no number reads 0";
    EXPECT_EQ(odd.m_strStr.size(), 1023) << "long values are cut";
}

TEST_F(FilterTest, AMissingUseFilterReadsZero)
{
    CustomerFilter filter;
    // Starts at 1 so that the 0 afterwards proves that loading a missing key overwrites the member
    // instead of leaving it alone.
    filter.m_nUseFilter = 1;
    filter.LoadSettings("NoSuchFilter");
    EXPECT_EQ(filter.m_nUseFilter, 0);
    filter.m_nUseFilter = 1;
    filter.SaveSettings("SomeFilter");
    // Cleared in between, so the 1 read below can only come from the profile.
    filter.m_nUseFilter = 0;
    filter.LoadSettings("SomeFilter");
    EXPECT_EQ(filter.m_nUseFilter, 1) << "written through the profile writer and read back";
}

// --- the panel

class PanelTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        // The host has to exist first, as the panel is created as its child. A failed ASSERT in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(host.CreateHost());
        ASSERT_TRUE(panel.Create(IDD_FILTERPANEL, &host));
        panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Child before parent. It also happens while filter and table, whose addresses the panel
        // may have been given, still exist.
        panel.DestroyWindow();
        host.DestroyWindow();
        FilterTest::TearDown();
    }
    // What the edit displays, which differs from panel.GetDescription() while the filter is
    // switched off.
    QString Shown() { return panel.GetDlgItemText(IDC_FILTERDESC); }
    void Click(int id)
    {
        auto* button = panel.GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        // Clicks the real widget, then delivers posted messages so that the counters are up to
        // date when the test reads them.
        QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
        DeliverPosts();
    }

    NotifiedHost host;
    CFilterPanel panel;
    CustomerFilter filter;
    CountingTable table;
};

TEST_F(PanelTest, WithoutATableObjectShowsString256AndIgnoresSetFilter)
{
    // SetFiltered has not been called, so the panel knows neither table nor filter.
    panel.SyncUseFilter();
    panel.UpdateDescription();
    // The Russian text says that no data source or filter is connected.
    EXPECT_EQ(panel.GetDescription(), QString::fromUtf16(u"нет подключенного источника данных или фильтра!"));
    Click(IDC_SETFILTER);
    EXPECT_EQ(filter.dialogs, 0);
    EXPECT_EQ(host.notices, 0);
}

TEST_F(PanelTest, EdgeCasesOfUseFilterAndSetFilter)
{
    filter.section.m_nMode = 1;
    filter.section.m_strStr = QStringLiteral("ABC");
    filter.m_nUseFilter = 1;
    // Attaching the filter and syncing the check box only display its state: the counts checked
    // after the cancelled dialog are still 0.
    panel.SetFiltered(&table, &filter);
    panel.SyncUseFilter();
    EXPECT_EQ(panel.IsDlgButtonChecked(IDC_USEFILTER), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Shown(), QStringLiteral("Customer=ABC;"));
    SaveScreenshot(panel.GetWidget(), QStringLiteral("filter-panel.png"));
    EXPECT_TRUE(ShownTexts(panel.GetWidget()).contains(QStringLiteral("Customer=ABC;"))) << "the picture shows the filter";

    // Cancelled: nothing changes and nobody hears of it.
    filter.confirm = false;
    Click(IDC_SETFILTER);
    EXPECT_EQ(filter.dialogs, 1);
    EXPECT_EQ(table.refilters, 0);
    EXPECT_EQ(host.notices, 0);
    EXPECT_EQ(Shown(), QStringLiteral("Customer=ABC;"));

    // Switched off: the edit empties, the table re-filters and the parent still hears.
    Click(IDC_USEFILTER);
    EXPECT_EQ(filter.m_nUseFilter, 0);
    EXPECT_EQ(Shown(), QString());
    EXPECT_EQ(table.refilters, 1);
    EXPECT_EQ(host.notices, 1);

    // Confirmed while off: the description changes, no re-filter, the parent hears.
    filter.section.m_strStr = QStringLiteral("OLD");
    filter.confirm = true;
    Click(IDC_SETFILTER);
    // The panel keeps the new description although the edit stays empty while the filter is off.
    EXPECT_EQ(panel.GetDescription(), QStringLiteral("Customer=ABC;"));
    EXPECT_EQ(Shown(), QString());
    EXPECT_EQ(table.refilters, 1);
    EXPECT_EQ(host.notices, 2);

    // Switched on again: the description shows.
    Click(IDC_USEFILTER);
    EXPECT_EQ(filter.m_nUseFilter, 1);
    EXPECT_EQ(Shown(), QStringLiteral("Customer=ABC;"));
    // The counts are running totals: switching off, confirming and switching on gave three
    // notices, but only the two switches re-filtered.
    EXPECT_EQ(table.refilters, 2);
    EXPECT_EQ(host.notices, 3);
}

// --- issuer information

class IssuerInfoTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        previous = QDir::currentPath();
        // The current directory belongs to the whole process. It is moved to dir_, where SetUrl
        // writes the ini file, and put back in TearDown for later tests.
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        FilterTest::TearDown();
    }
    // Replaces the URL of the previous case, as the same key of the same file is written each
    // time.
    void SetUrl(const char* url)
    {
        ASSERT_TRUE(WritePrivateProfileStringA("SCREENINFO", "URL", url,
                                               dir_.filePath(QStringLiteral("VAZUZO.ini")).toStdString().c_str()));
    }
    // What the desktop was given (empty: nothing) and the boxes shown.
    QStringList Open(const QString& instrument)
    {
        // Both hooks append to this one list, so an expected list of one entry also proves that
        // the other outcome did not occur.
        QStringList opened;
        ScopedDesktopHook desktop({[&](const QUrl& url) {
                                       // Fully encoded, so that "%20" and "%26" are compared as
                                       // such and not shown decoded.
                                       opened << url.toString(QUrl::FullyEncoded);
                                       // Reports success without starting a browser.
                                       return true;
                                   },
                                   {}});
        ScopedModalHook boxes([&](ModalRequest& r) -> ModalAnswer {
            // Only message boxes are recorded and answered; other modal requests are left without
            // an answer from this hook.
            if (r.kind != ModalKind::MessageBox)
                return std::nullopt;
            opened << QStringLiteral("box");
            return IDOK;
        });
        OpenIssuerInformation(instrument);
        return opened;
    }

    QString previous;
};

TEST_F(IssuerInfoTest, OpensOnlyWebAddressesOnTheConfiguredHostWithTheInstrumentAfterThePath)
{
    // Must come before the first SetUrl, since the built-in address applies only while the file
    // has no URL.
    EXPECT_EQ(Open(QStringLiteral("A B&C")),
              QStringList{QStringLiteral("https://issuers.vantor.example/info?issue=A%20B%26C")})
        << "the built-in address when the file has none";
    // The name is encoded as a single piece: "&" becomes %26 and cannot start another query
    // parameter, and "/" becomes %2F, so "../../x" stays one path segment. The scheme is accepted
    // in any case and comes out in lower case; other schemes, relative addresses and an address
    // without a host are refused.
    const struct {
        const char* url;
        const char* instrument;
        const char* opened;  // empty: refused with a box
    } cases[] = {
        {"http://info.example/issuer?code=", "A B&C", "http://info.example/issuer?code=A%20B%26C"},
        {"HTTPS://info.example/", "A B&C", "https://info.example/A%20B%26C"},
        // Without a path the name would extend the host: it goes after "/".
        {"https://issuers.vantor.example", ".evil.test", "https://issuers.vantor.example/.evil.test"},
        {"https://issuers.vantor.example:8443", "ACME", "https://issuers.vantor.example:8443/ACME"},
        {"https://issuers.vantor.example?code=", "ACME", "https://issuers.vantor.example/?code=ACME"},
        {"https://info.example/issuer/", "../../x", "https://info.example/issuer/..%2F..%2Fx"},
        {"https://info.example/#", "A", "https://info.example/#A"},
        {"file:///etc/passwd?", "A B&C", ""},
        {"issuers/page.html?", "A B&C", ""},
        {"calc.exe ", "A B&C", ""},
        {"javascript:alert(1)//", "A B&C", ""},
        {"https://", "evil.test", ""},
    };
    for (const auto& c : cases) {
        SetUrl(c.url);
        // An empty string starts with its terminating zero, so *c.opened is false and the box is
        // expected.
        const QStringList expected = *c.opened ? QStringList{QString::fromLatin1(c.opened)} : QStringList{QStringLiteral("box")};
        EXPECT_EQ(Open(QString::fromLatin1(c.instrument)), expected) << c.url << " + " << c.instrument;
    }
}

TEST_F(IssuerInfoTest, TheMenuReadsExportSeparatorPrintSeparatorAndTheInstrumentsItem)
{
    Menu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_EDIT_COPY, QStringLiteral("&Copy"));
    menu.AppendMenu(MF_STRING, ID_FILE_PRINT, QStringLiteral("&Print..."));
    // Export lands directly after the existing Copy and not at the end, so the menu is given both
    // Copy and Print beforehand to pin the order.
    AddIssuerInfoMenuItems(menu, QStringLiteral("ALFA1"));
    QStringList items;
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        const UINT id = menu.GetMenuItemID(pos);
        // Separators have the id 0 and become "-"; other items become id and text, such as "5476
        // Export", so one list checks order, commands and captions.
        items << (id == 0 ? QStringLiteral("-") : QString::number(id) + QLatin1Char(' ') +
                                                      menu.GetMenuString(static_cast<UINT>(pos), MF_BYPOSITION));
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("57634 &Copy"), QStringLiteral("5476 Export"), QStringLiteral("-"),
                                  QStringLiteral("57607 &Print..."), QStringLiteral("-"),
                                  QStringLiteral("588 Issuer Information ALFA1...")}));
}

// --- typed keys

TEST_F(FilterTest, AKeyPassedUpFromTheListIsTypedIntoTheFilterEdit)
{
    ControlHost host;
    ASSERT_TRUE(host.CreateHost());
    // The host must be the active window for the edit inside it to take the keyboard focus.
    ASSERT_TRUE(host.ShowActive());
    Edit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{5, 5, 200, 25}, &host, 5937));
    edit.SetWindowText(QStringLiteral("AL"));
    FocusFilterText(host, edit);
    auto* line = qobject_cast<QLineEdit*>(edit.GetWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->selectedText(), QStringLiteral("AL"));
    // FocusFilterText selected the whole text, and a typed key would replace it. Deselecting and
    // moving to the end makes the keys append to "AL".
    line->deselect();
    line->end(false);
    // Keys are passed as virtual key codes with a repeat count. 'F' without Shift types "f", 49
    // twice types "11", 104 types "8" and F5 types nothing, so "AL" becomes "ALf118".
    ForwardFilterKey(edit, 'F', 1);
    ForwardFilterKey(edit, 49, 2);   // '1' twice
    ForwardFilterKey(edit, 104, 1);  // numeric pad 8
    ForwardFilterKey(edit, VK_F5, 1);
    // Waits instead of comparing at once, so the test does not depend on the forwarded keys having
    // arrived when the calls return.
    EXPECT_TRUE(WaitUntil([&] { return edit.GetWindowText() == QStringLiteral("ALf118"); })) << edit.GetWindowText().toStdString();
    host.DestroyWindow();
}

}  // namespace
