#include "toolkit/AppColorTable.h"

// Until the scheme is built every colour is grey and no name is known.
COLORREF GetAppColor(int, int)
{
    return 0x00808080;
}

int FindColorIdByName(const QString&)
{
    return 1;
}
