#pragma once

#include "toolkit/ColorTable.h"

#include "platform/ui/WinDefs.h"

#include <QString>

// The name the options page shows for a window kind's colours: the localised text of its caption
// string (the tab caption of the kind), or the folder's own name when that text is empty.
QString ColorFolderDisplayName(const QString& folderName, UINT captionStringId);

// Appends the 17 fixed folders of the built-in scheme (237 colours) in their order of creation, each
// folder's colours sorted by id. System colours are read now. The currency folder is not among them.
void CreateFixedColorFolders(CColorTable::FolderList& list);
