#pragma once

#include "toolkit/colours/ColorTable.h"

#include "platform/ui/WinDefs.h"

#include <QString>

// The name the options page shows for a window kind's colours: the caption of the kind's name
// (GetTabDisplayName), or the folder's own name when it names no kind. The caption string id that
// the folder table keeps beside the name gives the same text.
QString ColorFolderDisplayName(const QString& folderName, UINT captionStringId);

// Appends the 17 fixed folders of the built-in scheme (237 colours) in their order of creation, each
// folder's colours sorted by id. System colours are read now. The currency folder is not among them.
void CreateFixedColorFolders(CColorTable::FolderList& list);
