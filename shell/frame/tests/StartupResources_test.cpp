// What start-up's resource step enters before any window is made: the alert pictures and the
// "Sound && Note" page are in the symbol map and the resource export from the start, not only once
// an alert box or a rule's sheet has been opened.
#include "shell/frame/SubsystemResources.h"

#include "alerts/resources/AlertBoxImages.h"
#include "alerts/resources/AlertSoundSymbols.h"
#include "toolkit/localisation/LanguageFile.h"
#include "toolkit/localisation/ResourceSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

namespace {

class StartupResources : public LanguageFileTest {};

TEST_F(StartupResources, TheAlertPicturesAndTheSoundPageAreListedBeforeFirstUse)
{
    RegisterSubsystemResources();
    AddResourceSymbolTable();
    BuildResourceSymbolMap();
    const struct {
        const char* symbol;
        UINT id;
    } pictures[] = {
        {"IDB_ALERT_PRICECHANGE_RISE", IDB_ALERT_PRICECHANGE_RISE},
        {"IDB_ALERT_PRICECHANGE_RISE_MASK", IDB_ALERT_PRICECHANGE_RISE_MASK},
        {"IDB_ALERT_PRICECHANGE_DROP", IDB_ALERT_PRICECHANGE_DROP},
        {"IDB_ALERT_PLAY_SOUND", IDB_ALERT_PLAY_SOUND},
    };
    for (const auto& picture : pictures) {
        EXPECT_EQ(ResourceSymbolMapAt(QString::fromLatin1(picture.symbol)), picture.id) << picture.symbol;
        EXPECT_NE(Resources::FindImage(picture.id, ImageKind::Bitmap), nullptr) << picture.symbol;
    }
    EXPECT_EQ(ResourceSymbolMapAt(QStringLiteral("IDD_ALERT_SOUND")), IDD_ALERT_SOUND);

    // The export holds the page's texts for a translator.
    DumpLanguageFile();
    const std::string section = "ENG:" + ResourceSymbolOf(IDD_ALERT_SOUND).toStdString();
    const std::vector<std::string> lines = GetPrivateProfileSectionLines(section, LanguageFile().toStdString());
    const auto holds = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(holds("=Sound && Note")) << section;
    EXPECT_TRUE(holds("=Browse...")) << section;
}

}  // namespace
