/*
 * Reads and writes the output settings and the list folder as keys of one section of a profile
 * file, opening a ProfileFile for each call. Reads pass the given current values, or an empty
 * folder, as defaults. writeOutputSettings throws EIniFileException at the first write that fails,
 * while writeListFolder reports failure as its result.
 */
#include "stations/SettingsFile.h"

#include "platform/ProfileFile.h"

// The message names the file that could not be written.
EIniFileException::EIniFileException(const std::u16string& fileName)
    : Exception(formatMessage(u"Unable to write to %s", {fileName})) {}

OutputSettings readOutputSettings(const std::u16string& fileName, const OutputSettings& current) {
    ProfileFile settings(fileName);
    OutputSettings read;
    read.outputFolder =
        settings.readString(kSettingsSection, kOutputFolderKey, current.outputFolder);
    read.openFolder = settings.readBool(kSettingsSection, kOpenFolderKey, current.openFolder);
    // Releasing the settings object asks the platform to flush what it cached; nothing depends
    // on the outcome.
    (void)settings.updateFile();
    return read;
}

void writeOutputSettings(const std::u16string& fileName, const OutputSettings& settings) {
    ProfileFile file(fileName);
    if (!file.writeString(kSettingsSection, kOutputFolderKey, settings.outputFolder))
        throw EIniFileException(fileName);
    if (!file.writeBool(kSettingsSection, kOpenFolderKey, settings.openFolder))
        throw EIniFileException(fileName);
    (void)file.updateFile();
}

std::u16string readListFolder(const std::u16string& fileName) {
    ProfileFile settings(fileName);
    std::u16string folder = settings.readString(kSettingsSection, kListFolderKey, u"");
    (void)settings.updateFile();
    return folder;
}

bool writeListFolder(const std::u16string& fileName, std::u16string_view folder) {
    ProfileFile settings(fileName);
    const bool written =
        static_cast<bool>(settings.writeString(kSettingsSection, kListFolderKey, folder));
    (void)settings.updateFile();
    return written;
}
