// One table of bad or unusual entries in the queue. Each ends clearly: the
// map is converted as it should be, or the run stops at once with a text
// that says why. Nothing is lost either way and no run waits forever.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/conversion_run.h"
#include "conversion/io_error.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/faults/qx2qx1_texts.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

enum class Front { Run, Qx2qx1 };

// The folders of one run. `tempDir` is where that front end makes its
// temporary file: a working directory for the run, the output directory
// for qx2qx1.
struct Scene {
    ScratchDirectory root;
    std::string maps = root / "maps";
    std::string out = root / "out";
    std::string work = root / "work";
    std::string tempDir;
    // Files that must keep their bytes, whatever happens.
    std::vector<std::pair<std::string, Bytes>> untouchable;
    // What the entry made in the output directory that must stay there.
    std::vector<std::string> remainInOut;
    std::vector<std::string> fifos;
    // Something stands under the temporary file's name that must stay.
    bool temporaryMustStay = false;

    explicit Scene(Front front) {
        makeDirectories(maps);
        makeDirectories(out);
        makeDirectories(work);
        tempDir = front == Front::Run ? work : out;
    }

    // A map that must come through unchanged.
    std::string keep(const std::string& path, const Bytes& bytes) {
        writeFile(path, bytes);
        untouchable.emplace_back(path, bytes);
        return path;
    }
};

// What an entry is: the path queued, and for an entry that converts, the
// map it reads and the name its output gets.
struct Entry {
    std::string queued;
    Bytes map;
    std::string outputName;
};

struct BadInputRow {
    const char* name;
    std::function<Entry(Scene&)> make;
    const char* text;     // the error's text; nullptr: the map is converted
    const char* boxText;  // what the error box shows (and qx2qx1: qx2qx1TextFor)
    bool throughQx2qx1 = true;
    // Checks a converted output too large to compare whole.
    std::function<void(const Scene&, const Entry&, const RecordingRunHost&)> checkLargeOutput = {};
    // The entry plants something under the shared temporary file's name. The
    // run meets it (its error, if any, names it); qx2qx1, whose temporary
    // files have no name, converts the map and leaves what was planted alone.
    bool plantsTemporary = false;
    // What qx2qx1 says where it is plainer than qx2qx1TextFor's.
    const char* qx2qx1Text = nullptr;
};

void PrintTo(const BadInputRow& row, std::ostream* out) { *out << row.name; }
void PrintTo(Front front, std::ostream* out) { *out << (front == Front::Run ? "run" : "qx2qx1"); }

Bytes smallMap() { return qx2Map(300, {40, 150}); }

Entry mapNamed(Scene& scene, const std::string& name) {
    const Bytes map = smallMap();
    return {scene.keep(scene.maps + "/" + name, map), map, name};
}

Entry shortFile(Scene& scene, std::size_t length) {
    const Bytes bytes(length, 20);
    return {scene.keep(scene.maps + "/short.map", bytes), {}, ""};
}

void makeSymlink(const std::string& target, const std::string& link) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; }

void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << "socket path too long";
    std::copy(path.begin(), path.end(), address.sun_path);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);  // the socket's name stays in the directory
}

// A path well over 1000 bytes, made of nested folders.
std::string deepFolder(const std::string& base) {
    std::string path = base;
    for (int level = 0; level < 10; ++level)
        path += "/" + std::string(110, static_cast<char>('a' + level));
    makeDirectories(path);
    return path;
}

// --- the map over 4 GiB -------------------------------------------------

constexpr conversion::Offset kHugeSize = (conversion::Offset{1} << 32) + 256 * 1024;
constexpr conversion::Offset kHugeLadder = (conversion::Offset{1} << 32) + 100'000;
constexpr conversion::Offset kWitnessLength = 64;

void writeAt(int fd, const std::uint8_t* bytes, std::size_t length, conversion::Offset offset) {
    ASSERT_EQ(::pwrite(fd, bytes, length, static_cast<off_t>(offset)), static_cast<ssize_t>(length));
}

Bytes readAt(const std::string& path, conversion::Offset offset, std::size_t length) {
    Bytes bytes(length);
    const int fd = ::open(path.c_str(), O_RDONLY);
    const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), length, static_cast<off_t>(offset));
    if (fd >= 0)
        ::close(fd);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

// A sparse map over 4 GiB: the map bit, then holes, a ladder past 4 GiB
// and, around its drop field, bytes of their own to check the output by.
Entry hugeSparseMap(Scene& scene) {
    struct statvfs space {};
    if (::statvfs(scene.root.path().c_str(), &space) != 0 ||
        conversion::Offset{space.f_bavail} * space.f_frsize < kHugeSize + (conversion::Offset{2} << 30))
        return {};  // not enough room for the output: the test skips
    const std::string path = scene.maps + "/huge.map";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(kHugeSize)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    const std::uint8_t header[] = {'Q', 'X', 'M', 20};
    writeAt(fd, header, sizeof header, 0);
    Bytes around(kWitnessLength + 8);
    fillWithoutSignatures(around, 4242);
    plantLadder(around, 0);
    writeAt(fd, around.data(), around.size(), kHugeLadder);
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    if (conversion::Offset(st.st_blocks) * 512 > (conversion::Offset{64} << 20))
        return {};  // no sparse files here: the test skips
    return {path, {}, "huge.map"};
}

void checkHugeOutput(const Scene& scene, const Entry& entry, const RecordingRunHost& host) {
    const conversion::Offset drop = kHugeLadder + kDropAfterSignature;
    const auto log = host.logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "position = " + std::to_string(drop)), log.end())
        << "no \"position = " << drop << "\" in the log";
    const auto& calls = host.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "gaugeMax:" + std::to_string(kHugeSize - 1)), calls.end())
        << "the gauge's maximum is not the size less 1";

    const std::string output = scene.out + "/" + entry.outputName;
    struct stat st {};
    ASSERT_EQ(::stat(output.c_str(), &st), 0);
    EXPECT_EQ(conversion::Offset(st.st_size), kHugeSize - 4);
    EXPECT_EQ(readAt(output, 0, 4), (Bytes{'Q', 'X', 'M', 19}));
    // Up to the drop field the output is the source; after it, the source
    // four bytes further on.
    EXPECT_EQ(readAt(output, kHugeLadder - 16, 16 + kDropAfterSignature),
              readAt(entry.queued, kHugeLadder - 16, 16 + kDropAfterSignature));
    EXPECT_EQ(readAt(output, drop, 16), readAt(entry.queued, drop + 4, 16));
    EXPECT_EQ(readAt(output, kHugeSize - 4 - 16, 16), readAt(entry.queued, kHugeSize - 16, 16));
}

// --- the table -----------------------------------------------------------

const BadInputRow kRows[] = {
    {"EmptyFile", [](Scene& s) { return shortFile(s, 0); }, "Value must be between 1 and 2147483647",
     "Value must be between 1 and 2147483647."},
    {"OneByte", [](Scene& s) { return shortFile(s, 1); }, "Read beyond end of file",
     "Read beyond end of file."},
    {"TwoBytes", [](Scene& s) { return shortFile(s, 2); }, "Read beyond end of file",
     "Read beyond end of file."},
    {"ThreeBytes", [](Scene& s) { return shortFile(s, 3); }, "Read beyond end of file",
     "Read beyond end of file."},
    {"Directory",
     [](Scene& s) {
         makeDirectories(s.maps + "/folder.map");
         return Entry{s.maps + "/folder.map", {}, ""};
     },
     "Not a map file: a directory", "Not a map file: a directory."},
    {"Fifo",
     [](Scene& s) {
         makeFifo(s.maps + "/pipe.map");
         s.fifos.push_back(s.maps + "/pipe.map");
         return Entry{s.maps + "/pipe.map", {}, ""};
     },
     "Not a map file: a FIFO", "Not a map file: a FIFO."},
    {"LinkToDevNull",
     [](Scene& s) {
         makeSymlink("/dev/null", s.maps + "/null.map");
         return Entry{s.maps + "/null.map", {}, ""};
     },
     "Not a map file: a device", "Not a map file: a device."},
    {"LinkToDevZero",
     [](Scene& s) {
         makeSymlink("/dev/zero", s.maps + "/zero.map");
         return Entry{s.maps + "/zero.map", {}, ""};
     },
     "Not a map file: a device", "Not a map file: a device."},
    {"UnixSocket",
     [](Scene& s) {
         makeSocket(s.maps + "/sock.map");
         return Entry{s.maps + "/sock.map", {}, ""};
     },
     "Not a map file: a socket", "Not a map file: a socket."},
    {"LinkToMap",
     [](Scene& s) {
         const Bytes map = smallMap();
         s.keep(s.maps + "/real.map", map);
         makeSymlink("real.map", s.maps + "/alias.map");
         return Entry{s.maps + "/alias.map", map, "alias.map"};
     },
     nullptr, nullptr},
    {"DanglingLink",
     [](Scene& s) {
         makeSymlink("gone.map", s.maps + "/dangling.map");
         return Entry{s.maps + "/dangling.map", {}, ""};
     },
     "File not found",
     "File not found.",
     true,
     {},
     false,
     "a dangling symbolic link to gone.map (File not found)"},
    {"NameWithSpaces", [](Scene& s) { return mapNamed(s, "my level  one .map"); }, nullptr, nullptr},
    {"NameWithQuotes", [](Scene& s) { return mapNamed(s, "it's \"the\" `one`.map"); }, nullptr, nullptr},
    {"NameWithNonAsciiLetters",
     [](Scene& s) { return mapNamed(s, "Zamek \xc5\xbc\xc3\xb3\xc5\x82w \xd0\x96.map"); }, nullptr, nullptr},
    {"NameNotUtf8", [](Scene& s) { return mapNamed(s, "bad\xff\xfe name\x80.map"); }, nullptr, nullptr},
    {"VeryLongPath",
     [](Scene& s) {
         const Bytes map = smallMap();
         const std::string name = std::string(200, 'm') + ".map";
         const std::string path = s.keep(deepFolder(s.maps) + "/" + name, map);
         EXPECT_GT(path.size(), 1000u);
         return Entry{path, map, name};
     },
     nullptr, nullptr},
    {"MapOver4GiB", hugeSparseMap, nullptr, nullptr, false, checkHugeOutput},
    {"TemporaryIsAFile",
     [](Scene& s) {
         writeFile(s.tempDir + "/" + conversion::kTempFileName, {'s', 't', 'a', 'l', 'e'});
         return mapNamed(s, "fresh.map");
     },
     nullptr,
     nullptr,
     true,
     {},
     true},
    {"TemporaryIsADirectory",
     [](Scene& s) {
         makeDirectories(s.tempDir + "/" + conversion::kTempFileName);
         s.keep(s.tempDir + "/" + conversion::kTempFileName + "/inside.map", {1, 2, 3, 20});
         return mapNamed(s, "blocked.map");
     },
     "I/O error 21",
     "I/O error 21.",
     true,
     {},
     true},
    {"TemporaryIsALinkToAVictim",
     [](Scene& s) {
         s.keep(s.maps + "/victim.map", {'v', 'i', 'c', 't', 'i', 'm'});
         makeSymlink(s.maps + "/victim.map", s.tempDir + "/" + conversion::kTempFileName);
         return mapNamed(s, "through.map");
     },
     nullptr,
     nullptr,
     true,
     {},
     true},
    {"TemporaryIsAFifo",
     [](Scene& s) {
         makeFifo(s.tempDir + "/" + conversion::kTempFileName);
         return mapNamed(s, "past.map");
     },
     nullptr,
     nullptr,
     true,
     {},
     true},
    {"TemporaryIsASecondNameOfAMap",
     [](Scene& s) {
         s.keep(s.maps + "/linked.map", {'l', 'i', 'n', 'k', 'e', 'd'});
         EXPECT_EQ(
             ::link((s.maps + "/linked.map").c_str(), (s.tempDir + "/" + conversion::kTempFileName).c_str()),
             0);
         return mapNamed(s, "beside.map");
     },
     nullptr,
     nullptr,
     true,
     {},
     true},
};

class BadInputTable : public ::testing::TestWithParam<std::tuple<BadInputRow, Front>> {
protected:
    const BadInputRow& row() const { return std::get<0>(GetParam()); }
    Front front() const { return std::get<1>(GetParam()); }

    // Runs the conversion run on a thread, so that a run stuck on an entry
    // fails the test instead of hanging it.
    std::optional<conversion::IoError> runConversionOf(Scene& scene, const Entry& entry,
                                                       RecordingRunHost& host) {
        auto run = std::async(std::launch::async, [&]() -> std::optional<conversion::IoError> {
            std::atomic<std::uint8_t> cancelFlag{0};
            conversion::RunOptions options;
            options.tempDirectory = scene.work;
            try {
                runConversion({entry.queued}, host, conversion::systemFileSystem(), cancelFlag, options);
            } catch (const conversion::IoError& e) {
                return e;
            }
            return std::nullopt;
        });
        if (run.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
            ADD_FAILURE() << "the run is still waiting on the entry";
            for (const auto& fifo : scene.fifos)
                ::close(::open(fifo.c_str(), O_RDWR | O_NONBLOCK));  // let it go
        }
        return run.get();
    }
};

TEST_P(BadInputTable, EndsClearlyAndLosesNothing) {
    Scene scene(front());
    const Entry entry = row().make(scene);
    if (entry.queued.empty())
        GTEST_SKIP() << "the file system here cannot hold this entry";

    std::optional<conversion::IoError> error;
    RecordingRunHost host(scene.out + "/");
    ProcessResult process;
    if (front() == Front::Run) {
        const auto openBefore = openDescriptors();
        error = runConversionOf(scene, entry, host);
        EXPECT_EQ(openDescriptors(), openBefore) << "the run left a descriptor open";
    } else {
        process = runQx2qx1({"-o", scene.out, entry.queued});
        EXPECT_FALSE(process.timedOut) << "qx2qx1 hung on the entry";
    }

    std::vector<std::string> expectedInOut = scene.remainInOut;
    const std::string temporary = scene.tempDir + "/" + conversion::kTempFileName;
    const bool plantedStays = row().plantsTemporary && front() == Front::Qx2qx1;
    if (plantedStays) {
        scene.temporaryMustStay = true;
        expectedInOut.push_back(conversion::kTempFileName);
    }
    if (row().text && !plantedStays) {
        const std::string named = row().plantsTemporary ? temporary : entry.queued;
        if (front() == Front::Run) {
            ASSERT_TRUE(error) << "the run did not fail";
            EXPECT_EQ(std::string(error->what()), row().text);
            EXPECT_EQ(conversion::errorBoxText(error->what()), row().boxText);
            EXPECT_EQ(error->path(), named) << "the error names the wrong file";
        } else {
            EXPECT_EQ(process.status, 1);
            const std::string said = row().qx2qx1Text ? row().qx2qx1Text : qx2qx1TextFor(row().boxText);
            EXPECT_EQ(process.err, "qx2qx1: " + named + ": " + said + "\n");
        }
    } else {
        if (front() == Front::Run) {
            EXPECT_FALSE(error) << "the run failed: " << error->what();
        } else {
            EXPECT_EQ(process.status, 0) << process.err;
            EXPECT_EQ(process.err, "");
        }
        expectedInOut.push_back(entry.outputName);
        const std::string output = scene.out + "/" + entry.outputName;
        EXPECT_TRUE(isRegularFile(output)) << "the output is not a plain file under the name";
        if (row().checkLargeOutput) {
            row().checkLargeOutput(scene, entry, host);
        } else {
            EXPECT_EQ(readFile(output), expectedConversion(entry.map));
        }
        // The log names the map exactly as it is named.
        const std::string opened = "File opened to conversion: \"" + entry.outputName + "\"";
        if (front() == Front::Run) {
            const auto log = host.logLines();
            EXPECT_NE(std::find(log.begin(), log.end(), opened), log.end()) << opened;
        } else {
            EXPECT_NE(process.out.find(opened + "\n"), std::string::npos) << process.out;
        }
    }

    std::sort(expectedInOut.begin(), expectedInOut.end());
    EXPECT_EQ(namesIn(scene.out), expectedInOut) << "something else was left in the output folder";
    for (const auto& [path, bytes] : scene.untouchable)
        EXPECT_EQ(readFile(path), bytes) << path << " changed";
    if (!scene.temporaryMustStay && !(row().plantsTemporary && row().text)) {
        EXPECT_FALSE(pathExists(temporary)) << "the temporary file was left";
    }
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<BadInputRow, Front>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Front::Run ? "_Run" : "_Qx2qx1");
}

// Every row through the run, and through qx2qx1 where it applies.
std::vector<std::tuple<BadInputRow, Front>> cases() {
    std::vector<std::tuple<BadInputRow, Front>> all;
    for (const auto& row : kRows) {
        all.emplace_back(row, Front::Run);
        if (row.throughQx2qx1)
            all.emplace_back(row, Front::Qx2qx1);
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadInputTable, ::testing::ValuesIn(cases()), rowName);

}  // namespace
}  // namespace qx::testing
