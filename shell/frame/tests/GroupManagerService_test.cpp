// The shell's group manager service: the filters and the order-check rules reach the Group Manager
// through it, and only its "&Close" replaces their list.
#include "shell/frame/AppShellServices.h"
#include "shell/frame/SubsystemResources.h"
#include "toolkit/tests/UserInputSupport.h"

#include "alerts/resources/GroupDialogSymbols.h"
#include "toolkit/ShellServices.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/ItemGroup.h"
#include "tables/WholeTable.h"

#include <QAbstractButton>

namespace {

class GroupManagerService : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterSubsystemResources();
        // The ids run from 1 in insertion order: KRV1 gets 1, KRV2 gets 2.
        int id = 1;
        for (const char* name : {"KRV1", "KRV2"}) {
            CIssuesWideItem item(QString::fromLatin1(name));
            item.id = id++;
            item.lstg = QStringLiteral("A");
            item.deleted = ' ';
            issues.InsertItem(item);
        }
    }

    // The request carries only a pointer to this table, so the fixture owns it for the whole test.
    WholeTable<CIssuesWideDataObject> issues{false};
};

// Runs the same request twice, once ended by the Close button and once by a cancel, and compares
// what reached the caller's list.
TEST_F(GroupManagerService, OpensTheGroupManagerAndCloseReplacesTheCallersList)
{
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "Close" : "Escape");
        std::vector<CItemGroup> groups(1);
        groups[0].name = QStringLiteral("Karvel");
        groups[0].members = {QStringLiteral("KRV1")};
        // Starts at 0, so that the 1 found after Close can only come from the replaced list.
        groups[0].kind = 0;
        GroupManagerRequest request;
        request.table = &issues;
        request.groupColumn = 10;
        request.descriptionColumn = 1;
        request.groups = &groups;
        request.label = QStringLiteral("Issue");
        QString title;
        ScopedModalHook hook([&](ModalRequest& modal) -> ModalAnswer {
            // Any other modal request is cancelled, so an unexpected box ends instead of waiting
            // for a user.
            if (modal.kind != ModalKind::Dialog || modal.id != static_cast<int>(IDD_SELECT_GROUP))
                return IDCANCEL;
            title = modal.widget->windowTitle();
            if (!close)
                return IDCANCEL;
            user_input::ClickButtonOf(modal.widget, QStringLiteral("Close"));
            // With no answer from the hook, the dialog's own result from the click stands.
            return std::nullopt;
        });
        // The return value tells the caller whether the list was replaced: true after Close, false
        // after the cancel.
        EXPECT_EQ(AppShellServices().RunGroupManager(request), close);
        EXPECT_EQ(title, QStringLiteral("Issue : Group Manager"));
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].kind, close ? 1 : 0) << "kinds are set from the members only by Close";
    }
}

}  // namespace
