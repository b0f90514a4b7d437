/*
 * Joins a fixed file or folder name to AppDataFolder(); the three functions keep no state between
 * calls.
 */
#include "stations/WorkingFiles.h"

#include "platform/AppPaths.h"

std::u16string workingFilePath() {
    return composePath(AppDataFolder(), u"temp.cds");
}

std::u16string settingsFilePath() {
    return composePath(AppDataFolder(), u"option.dat");
}

std::u16string setAsideFolderPath() {
    return composePath(AppDataFolder(), u"left-stations");
}
