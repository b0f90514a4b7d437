#pragma once
// What the dataset tests share: texts for messages, the error a step raises, station values,
// the names a walk reads, a test's own temporary folder and a file's bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/Exceptions.h"
#include "platform/Unicode.h"
#include "tests/dataset/StationDataSet.h"

namespace fs = std::filesystem;

inline std::string u8(const std::u16string& s) {
    return utf16ToUtf8(s);
}
inline std::u16string u16(const fs::path& p) {
    return utf8ToUtf16(p.string());
}

// The message of the E that f raises, "<no exception>" when it raises none.
template <typename E = Exception, typename F>
std::string messageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return u8(e.Message());
    }
    return "<no exception>";
}
template <typename F>
std::string errorOf(F&& f) {
    return messageOf<Exception>(f);
}

// The 20 values of a station as the entry page hands them over: the first ones given, the
// others empty texts.
inline std::vector<TVarRec> stationValues(std::initializer_list<std::u16string> first) {
    std::vector<TVarRec> values(20, TVarRec::unicode(u""));
    std::size_t i = 0;
    for (const auto& v : first) values[i++] = TVarRec::unicode(v);
    return values;
}

// The station names a walk with Next from the first record reads.
inline std::vector<std::string> stationNames(TClientDataSet& ds) {
    std::vector<std::string> out;
    ds.First();
    while (!ds.Eof()) {
        out.push_back(u8(ds.FieldByName(u"电台名称")->AsString()));
        ds.Next();
    }
    return out;
}

// A folder of the running test's own, removed with all it holds when the test ends.
class TemporaryFolder {
  public:
    TemporaryFolder()
        : FPath(fs::temp_directory_path() /
                ("rovena-dataset-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(FPath);
        fs::create_directories(FPath);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    fs::path operator/(const fs::path& name) const { return FPath / name; }

  private:
    fs::path FPath;
};

inline std::vector<unsigned char> readFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
