// A language file comes from translators and from whoever can write beside the settings: apply any
// bytes as Resource.ini to a string, a dialog with named, numbered and unnamed controls and a bitmap
// button, a menu with nested popups and a property sheet, and run the start-up version check on it.
#include "toolkit/FileVersion.h"
#include "toolkit/localisation/LanguageFile.h"
#include "toolkit/localisation/Localization.h"

#include "fuzz/FuzzApplication.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Resources.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT kDialog = 64501;
constexpr UINT kMenu = 64502;
constexpr UINT kBitmap = 64503;
constexpr UINT kString = 64504;

void RegisterResources()
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    DialogTemplate d;
    d.id = kDialog;
    d.caption = QStringLiteral("Order");
    d.style = WS_POPUP | WS_CAPTION;
    d.rect = RECT{0, 0, 200, 100};
    d.items = {
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Name:"), child, 0, RECT{5, 5, 60, 15}},
        {64510, {}, QStringLiteral("EDIT"), {}, child | WS_BORDER, 0, RECT{60, 5, 150, 17}},
        {IDC_STATIC, {}, QStringLiteral("BUTTON"), QStringLiteral("Side"), child | BS_GROUPBOX, 0, RECT{5, 20, 100, 50}},
        {64511, {}, QStringLiteral("BUTTON"), {}, child | BS_BITMAP, 0, RECT{110, 20, 140, 40}},
        {IDOK, {}, QStringLiteral("BUTTON"), QStringLiteral("OK"), child, 0, RECT{100, 80, 150, 94}},
    };
    Resources::AddDialog(d);
    MenuResource m;
    m.id = kMenu;
    MenuResourceItem inner{MF_POPUP, 0, QStringLiteral("&Inner"), {{MF_STRING, 64520, QStringLiteral("Deep"), {}}}};
    m.items = {{MF_POPUP, 0, QStringLiteral("&File"),
                {{MF_STRING, 64521, QStringLiteral("&Open"), {}}, {MF_SEPARATOR, 0, {}, {}}, inner}},
               {MF_POPUP, 0, QStringLiteral("&Edit"), {{MF_STRING, 0xE122, QStringLiteral("&Copy"), {}}}}};
    Resources::AddMenu(m);
    Resources::AddImage({kBitmap, QStringLiteral("IDB_FUZZ"), ImageKind::Bitmap, {}, 8, 8});
    Resources::AddString(kString, QStringLiteral("Good morning"));
    Resources::AddSymbol(QStringLiteral("IDD_FUZZ"), kDialog);
    Resources::AddSymbol(QStringLiteral("IDR_FUZZ"), kMenu);
    Resources::AddSymbol(QStringLiteral("IDB_FUZZ"), kBitmap);
    Resources::AddSymbol(QStringLiteral("IDC_FUZZ_NAME"), 64510);
    Resources::AddSymbol(QStringLiteral("IDC_FUZZ_FLAG"), 64511);
    Resources::AddSymbol(QStringLiteral("IDS_FUZZ"), kString);
}

struct Environment : FuzzApplication {
    Environment() { RegisterResources(); }
};

Environment& Env()
{
    static Environment environment;
    return environment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Env();
    const QString path = GetLanguageFilePath();
    QFile::remove(path);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    // Every box answered Yes: the version check goes on in English.
    ScopedModalHook answer([](ModalRequest& r) -> ModalAnswer {
        return r.kind == ModalKind::MessageBox ? ModalAnswer(IDYES) : std::nullopt;
    });
    for (const char* language : {"RUS", "ENG"}) {
        CurrentLanguageCode = QString::fromLatin1(language);
        // A string is read once per language; forget it so that this input's file is read.
        CurrentLanguageCode = QStringLiteral("none");
        MakeLocalizedString(kString);
        CurrentLanguageCode = QString::fromLatin1(language);
        (void)MakeLocalizedString(kString);
        (void)MakeLocalizedString(0xE000);

        Dialog dialog;
        if (dialog.Create(kDialog)) {
            LocalizeDialog(kDialog, &dialog);
            dialog.DestroyWindow();
        }
        Menu menu;
        if (menu.LoadMenu(kMenu))
            LocalizeMenu(kMenu, menu);
    }
    QString version;
    ReadLanguageFileVersion(version);
    QStringList languages;
    GetLanguageList(languages);
    CheckLanguageFileVersion(ProgramFilePath());
    CurrentLanguageCode = QStringLiteral("ENG");
    // Destroyed windows leave their widgets to the event loop, which does not run here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
