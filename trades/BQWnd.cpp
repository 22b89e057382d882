/*
 * Opens the confirmed trades table as the header is constructed, ages its rows on a timer once the
 * window exists, and moves the two shared ageing times between the profile and memory.
 */
#include "trades/BQWnd.h"

#include "toolkit/ProfileWriter.h"

#include "tables/TableServices.h"

namespace {

constexpr const char* kBQSection = "CBQWnd";
constexpr const char* kBQColorTime = "ColorTime";
constexpr const char* kBQRemoveTime = "RemoveTime";

}  // namespace

CBQHeader::CBQHeader(StreamRegistry& registry)
    : THeaderWnd<CFEListWnd, CBQDataObject, CGlassSizeInfo, CDragHeaderWnd>(kFlags, false, registry)
{
    m_pData->Open(1);
}

CBQWnd::CBQWnd(StreamRegistry& registry) : CBQHeader(registry) {}

CBQWnd::~CBQWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
    // Reads nothing but the process-wide times, so it works after the window has gone.
    SaveSettings();
}

BOOL CBQWnd::Create(const QString& windowName, DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CBQHeader::Create(windowName, style, rect, parent, id))
        return FALSE;
    // Started only once the window exists. Ageing happens on the tick, so a row due 61 s after the
    // start changes at the tick of 70 s.
    SetTimer(kAgeTimer, kAgeInterval);
    return TRUE;
}

void CBQWnd::OnTimer(UINT_PTR id)
{
    if (id != kAgeTimer) {
        CBQHeader::OnTimer(id);
        return;
    }
    if (m_pData)
        m_pData->AgeRows();
}

void CBQWnd::ReadSettings()
{
    TableServices& settings = GetTableServices();
    // Passing the held value as the default means a missing key changes nothing.
    g_nConfirmedColorTime = settings.GetProfileInt(kBQSection, kBQColorTime, g_nConfirmedColorTime.load());
    g_nConfirmedRemoveTime = settings.GetProfileInt(kBQSection, kBQRemoveTime, g_nConfirmedRemoveTime.load());
}

void CBQWnd::SaveSettings()
{
    const QString section = QString::fromLatin1(kBQSection);
    GetProfileWriter().WriteProfileInt(section, QString::fromLatin1(kBQColorTime), g_nConfirmedColorTime.load());
    GetProfileWriter().WriteProfileInt(section, QString::fromLatin1(kBQRemoveTime), g_nConfirmedRemoveTime.load());
}
