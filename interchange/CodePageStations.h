#pragma once
// Stations as code-page texts, the form the table takes them in (AppendTextRecords): their
// values converted one by one, each field remembering its last few values with their texts, so
// that a value seen lately (the fixed texts of a typed station, the handful of countries,
// languages and groups of a list) is not converted again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/EntryToStation.h"

class CodePageStations {
  public:
    // Appends the text of each of the station's values, in field order, to `texts`, and where
    // it ends to `ends`.
    void append(const StationValues& station, std::string& texts, std::vector<std::uint32_t>& ends);

  private:
    static constexpr std::size_t kRemembered = 4;
    struct Remembered {
        std::array<std::u16string, kRemembered> values;
        std::array<std::string, kRemembered> texts;
        std::size_t count = 0;
        std::size_t next = 0;  // the one to replace next
    };
    // The code-page text of `value`, remembered for `seen`.
    static const std::string& textOf(Remembered& seen, std::u16string_view value);

    std::array<Remembered, kStationFieldCount> FFields;
};
