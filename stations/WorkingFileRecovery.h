#pragma once
// Stations left in the working file by a run that never closed (a crash, a power loss, a kill):
// at start-up they are offered back before the working file is replaced by the empty table.

#include <cstddef>
#include <string>

#include "platform/FileResult.h"
#include "stations/TableRecovery.h"

class TClientDataSet;

struct LeftStations {
    TablePacket packet;  // the working file's bytes
    int count = 0;       // stations it holds; 0 when there is nothing to offer
    // A file is there with bytes in it, but it is no readable station table (damaged, or some
    // other table): it offers nothing, but it may be all that is left of the user's stations.
    bool unreadable = false;
};

// Reads the working file at `path`. Offers its stations only when it is a readable station
// table (the 20 station fields, in order) with at least one station; a missing, empty, damaged
// or foreign file offers nothing. Never changes the file.
LeftStations findLeftStations(const std::u16string& path);

// How many set-aside files the folder keeps; the oldest go first.
inline constexpr std::size_t kSetAsideFilesKept = 10;

struct SetAsideFile {
    FileResult result;
    std::u16string path;  // where the file is now, when the move succeeded
};

// Moves the working file at `path` into the folder `folder` (created when missing) under the
// name "left-YYYYMMDD-HHMMSS.cds" of the local time (with "-2", "-3", ... when that name is
// taken), then removes the oldest set-aside files beyond kSetAsideFilesKept. Files of other
// names in the folder are never touched. A failed move leaves the working file where it was.
SetAsideFile setAsideLeftFile(const std::u16string& path, const std::u16string& folder);

// Opens the dataset on the left stations, the first one current. Errors of the dataset layer
// pass on to the caller.
void openLeftStations(TClientDataSet& table, const LeftStations& left);

// The start-up question: "发现上次未生成文件的 N 个电台，是否恢复？".
std::u16string recoveryQuestion(int count);
