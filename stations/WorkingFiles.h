#pragma once
// The files of the station list editor in the user's application-data folder. Each path is
// worked out anew on every call, never cached.

#include <string>

// The working file: the station table between changes.
std::u16string workingFilePath();

// The settings file: the output folder and the open-folder option.
std::u16string settingsFilePath();

// The folder where left working files that were not taken back at start-up are kept (see
// setAsideLeftFile); it is created when one is first set aside.
std::u16string setAsideFolderPath();
