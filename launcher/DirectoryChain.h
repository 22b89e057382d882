#pragma once

#include <string>

// The directories one target path needed: its directory part and how much of it was there before,
// so that a failed extraction removes exactly the directories it created and nothing else.
struct DirectoryChain {
  std::string directory;              // the target's directory part, '/'-separated
  std::size_t firstCreatedEnd = 0;    // length of the first created directory's path; 0: none created
};

// Makes every directory of the path's directory part exist; true when they all do afterwards.
bool CreateDirectories(DirectoryChain& chain, const std::string& targetPath);
// Removes what the last CreateDirectories created, deepest first; nothing when it created nothing.
void RemoveCreatedDirectories(DirectoryChain& chain);
