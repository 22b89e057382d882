#pragma once

#include <cstddef>
#include <string>

// The launcher's string table (texts as the user sees them, UTF-8). Ids: 2, 3, 4, 5, 6, 7, 8, 10.
// An unknown id gives an empty text.
std::string LoadResourceString(int id);

// The caption of every message box of the launcher.
inline constexpr const char* kLauncherCaption = "Launcher";
// The splash window's title; the workstation finds the launcher by it.
inline constexpr const char* kSplashTitle = "Karvel Client-Server Subsystem Starter";
// [Names] GUI of Launcher.ini when the key is missing.
inline constexpr const char* kDefaultWorkstationClass = "Karvel Client-Server Workstation";

// Replaces every "%s" of a string-table text with the name, as the failure dialogs' 1024-byte
// message buffer holds the result: at most 1023 characters, the rest cut off.
std::string FormatWithName(const std::string& text, const std::string& name);
inline constexpr std::size_t kMessageBufferCharacters = 1023;
