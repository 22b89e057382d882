/*
 * Gives the table code its texts, settings and colours by forwarding to the toolkit's functions.
 * Settings are read directly from the file whose path the profile writer reports, while changes go
 * through the writer itself.
 */
#include "toolkit/ToolkitTableServices.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"

QString CToolkitTableServices::LoadLocalizedString(int id)
{
    return MakeLocalizedString(static_cast<UINT>(id));
}

int CToolkitTableServices::GetProfileInt(const char* section, const char* key, int defaultValue)
{
    return GetPrivateProfileIntA(section, key, defaultValue, GetProfilePath().c_str());
}

std::string CToolkitTableServices::GetProfilePath()
{
    return GetProfileWriter().Path().toStdString();
}

bool CToolkitTableServices::WriteProfileString(const char* section, const char* key, const char* value)
{
    if (!section)
        return false;
    CProfileWriter& writer = GetProfileWriter();
    const QString s = QString::fromUtf8(section);
    // Null selects a deletion: without a key the whole section goes, whatever the value; an empty
    // but non-null value is still written.
    if (!key)
        return writer.DeleteProfileSection(s);
    if (!value)
        return writer.DeleteProfileKey(s, QString::fromUtf8(key));
    return writer.WriteProfileString(s, QString::fromUtf8(key), QString::fromUtf8(value));
}

// The leading :: reaches the global function; without it the method would call itself.
COLORREF CToolkitTableServices::GetAppColor(int folder, int colour) { return ::GetAppColor(folder, colour); }
