#include "toolkit/colours/AppColorTable.h"

#include "toolkit/colours/DefaultColorFolders.h"
#include "toolkit/ProfileWriter.h"

#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/WholeTable.h"
#include "tables/CurrencyUserSettings.h"

#include "platform/ui/SysColors.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>
#include <vector>

CAppColorTable* g_pAppColorTable = nullptr;

namespace {

// Live currency folders, clones included; the private currency list lives while this is above 0.
int g_nCurrencyFolders = 0;
// Numbers the currency colours of the whole run: never reset.
int g_nCurrencyColorCounter = 0;

// The notice the currency list's listener posts to its folder.
constexpr UINT kMsgCurrencyListChanged = WM_APP + 1;

constexpr COLORREF kPctColor = 0x00FFEFD5;
constexpr COLORREF kRurColor = 0x00ADDBF7;
constexpr COLORREF kUsdColor = 0x00CEDFCE;

QString Section() { return QString::fromLatin1(kColorTableSection); }
QString CurrencyListKey() { return QStringLiteral("CurrencyList"); }

// The user-defined currency's code when it has a rate, else empty.
QString RatedUserCurrencyCode()
{
    const QString code = GetUserCurrencyCode();
    return GetUserCurrencyRate().isEmpty() ? QString() : code;
}

COLORREF DefaultCurrencyColor(const QString& name, const QString& userCode)
{
    if (name == u"USD")
        return kUsdColor;
    if (name == u"RUR")
        return kRurColor;
    if (name == u"PCT")
        return kPctColor;
    if (!userCode.isEmpty() && name == userCode)
        return kUserCurrencyColor;
    return GetSysColor(COLOR_BTNFACE);
}

// Counts a new currency folder; the first one makes the private currency list (live, opened once it is
// whole). True for that first one.
bool MakeCurrencyList()
{
    if (g_nCurrencyFolders++ > 0)
        return false;
    g_pCurrencyListForColors = new WholeTable<CCurrencyDataObject>(TheStreamRegistry());
    return true;
}

bool OnUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

}  // namespace

// ---- CCurrencyColorsFolderSuper ----

CAppColorTable::CCurrencyColorsFolderSuper::CCurrencyColorsFolderSuper()
{
    m_bMadeCurrencyList = MakeCurrencyList();
    const QString userCode = RatedUserCurrencyCode();
    for (const QString& item : ParseCurrencyList(ReadProfileString(Section(), CurrencyListKey())))
        AddColor(item, DefaultCurrencyColor(item, userCode));
    AddColor(QStringLiteral("PCT"), kPctColor);
    AddColor(QStringLiteral("RUR"), kRurColor);
    AddColor(QStringLiteral("USD"), kUsdColor);
    if (!userCode.isEmpty())
        AddColor(userCode, kUserCurrencyColor);
    Load();
}

CAppColorTable::CCurrencyColorsFolderSuper::CCurrencyColorsFolderSuper(const CCurrencyColorsFolderSuper& other)
    : CCurrencyColorsFolderItf(other)
{
    m_bMadeCurrencyList = MakeCurrencyList();
}

CAppColorTable::CCurrencyColorsFolderSuper::~CCurrencyColorsFolderSuper()
{
    if (--g_nCurrencyFolders > 0)
        return;
    delete std::exchange(g_pCurrencyListForColors, nullptr);
    QString names;
    for (std::size_t i = 0; i < m_Colors.Size(); ++i)
        names += m_Colors[i].m_strName + u',';
    GetProfileWriter().WriteProfileString(Section(), CurrencyListKey(), names);
    CColorsFolder::Save();
}

std::unique_ptr<CColorTable::CColorsFolder> CAppColorTable::CCurrencyColorsFolderSuper::Clone() const
{
    return std::make_unique<CCurrencyColorsFolderSuper>(*this);
}

bool CAppColorTable::CCurrencyColorsFolderSuper::AddColor(const QString& name, COLORREF value)
{
    if (!IsStorableColorName(name) || FindColorByName(name) || m_Colors.Size() >= kMaxColors)
        return false;
    m_Colors.Insert(CColor(name, kFirstColorId + g_nCurrencyColorCounter, value));
    ++g_nCurrencyColorCounter;
    return true;
}

void CAppColorTable::CCurrencyColorsFolderSuper::RemoveColor(const QString& name)
{
    for (std::size_t i = 0; i < m_Colors.Size(); ++i) {
        if (m_Colors[i].m_strName != name)
            continue;
        GetProfileWriter().DeleteProfileKey(Section(), ColorKey(m_strName, name));
        m_Colors.Erase(i);
        return;
    }
}

// ---- CCurrencyColorsFolder ----

CAppColorTable::CCurrencyColorsFolder::CCurrencyColorsFolder()
{
    Attach();
    // Only the folder that opened the list waits for its first load, and never for long: a currency
    // that comes later arrives through the list's notices.
    if (m_bMadeCurrencyList)
        g_pCurrencyListForColors->WaitSynchronized(kCurrencyListWait);
    AddListedCurrencies();
}

CAppColorTable::CCurrencyColorsFolder::CCurrencyColorsFolder(const CCurrencyColorsFolder& other)
    : CCurrencyColorsFolderSuper(other)
{
    Attach();
    AddListedCurrencies();
}

CAppColorTable::CCurrencyColorsFolder::~CCurrencyColorsFolder()
{
    // After this no routine of the list runs for this folder, and a notice on its way is dropped.
    if (g_pCurrencyListForColors)
        g_pCurrencyListForColors->RemoveListener(static_cast<void*>(this));
    HandleTable::Retire(m_hReceiver);
}

std::unique_ptr<CColorTable::CColorsFolder> CAppColorTable::CCurrencyColorsFolder::Clone() const
{
    return std::make_unique<CCurrencyColorsFolder>(*this);
}

void CAppColorTable::CCurrencyColorsFolder::Attach()
{
    // Reset, row inserted and row changed bring a notice; rows moved or deleted change no colour.
    static constexpr ListenerRoutines kRoutines{
        [](void* context) { static_cast<CCurrencyColorsFolder*>(context)->PostNotice(); },
        [](void*, int, int) {},
        [](void* context, int) { static_cast<CCurrencyColorsFolder*>(context)->PostNotice(); },
        [](void*, int) {},
        [](void* context, int) { static_cast<CCurrencyColorsFolder*>(context)->PostNotice(); },
    };
    Q_ASSERT(OnUserInterfaceThread());
    m_hReceiver = HandleTable::Register(this);
    g_pCurrencyListForColors->AddListener(&kRoutines, static_cast<void*>(this));
}

void CAppColorTable::CCurrencyColorsFolder::PostNotice()
{
    if (m_bNoticePending.exchange(true))
        return;
    if (!PostMessage(m_hReceiver, kMsgCurrencyListChanged))
        m_bNoticePending = false;
}

LRESULT CAppColorTable::CCurrencyColorsFolder::DeliverMessage(UINT message, WPARAM, LPARAM)
{
    if (message != kMsgCurrencyListChanged)
        return 0;
    // Cleared before the list is read: a change after the read posts the next notice.
    m_bNoticePending = false;
    AddListedCurrencies();
    return 0;
}

void CAppColorTable::CCurrencyColorsFolder::AddListedCurrencies()
{
    if (!g_pCurrencyListForColors)
        return;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::vector<int> added;
    for (const CCurrencyItem& row : g_pCurrencyListForColors->Rows()) {
        if (AddColor(row.item_name, face))
            added.push_back(FindColorByName(row.item_name)->m_nId);
    }
    if (added.empty())
        return;
    SortColors();
    // Only the new colours take their saved values: the others may hold changes not yet applied.
    for (const int id : added)
        FindColor(id)->Load(m_strName);
}

// ---- CAppColorTable ----

CAppColorTable::CAppColorTable()
{
    CreateFolders(m_DefaultFolders);
    CreateFolders(m_CurrentFolders);
    LoadAll();
}

CAppColorTable::~CAppColorTable()
{
    SaveAll();
    m_DefaultFolders.Clear();
    m_CurrentFolders.Clear();
}

void CAppColorTable::CreateFolders(FolderList& list)
{
    CreateFixedColorFolders(list);
    list.Insert(CCurrencyColorsFolder());
    list.SortBy([](const CColorsFolder& folder) { return folder.m_nId; });
}

// ---- free functions ----

COLORREF GetAppColor(int folder, int colour)
{
    if (!g_pAppColorTable)
        return kGreyColor;
    Q_ASSERT(OnUserInterfaceThread());
    return g_pAppColorTable->GetColor(folder, colour);
}

int FindColorIdByName(const QString& name)
{
    return g_pAppColorTable ? g_pAppColorTable->FindColorId(name) : kNoColor;
}

QStringList ParseCurrencyList(const QString& value)
{
    QStringList items;
    qsizetype start = 0;
    for (qsizetype comma = value.indexOf(u','); comma >= 0; comma = value.indexOf(u',', start)) {
        items.push_back(value.mid(start, comma - start));
        start = comma + 1;
    }
    return items;
}
