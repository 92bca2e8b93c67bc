// The Recycle Bin through the shell, under Wine: a file it takes is in the
// bin's own listing from its folder; one it cannot take stays where it was,
// whatever the shell does with it, and the reason is the log's; and
// qx2qx1.exe --trash sends a replaced map there.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "conversion/log_texts.h"
#include "conversion/windows_paths.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/recycle_bin.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"
#include "unicode/utf16_text.h"
#include "wastebasket/recycle_bin.h"

namespace qx::testing {
namespace {

using Names = std::vector<std::string>;
namespace text = conversion::text;
using conversion::WastebasketKind;

bool binLists(const BinnedItem& item) {
    const std::vector<BinnedItem> items = recycleBinItems();
    return std::find(items.begin(), items.end(), item) != items.end();
}

// While it lives, nothing can be moved into the bin: its files folder is
// a file. The shell then deletes what it is given for good.
class BinThatTakesNothing {
public:
    explicit BinThatTakesNothing(const std::string& trash)
        : files_(unicode::widen(trash + "\\files")), away_(files_ + L".away") {
        CreateDirectoryW(unicode::widen(trash).c_str(), nullptr);
        CreateDirectoryW(files_.c_str(), nullptr);
        MoveFileW(files_.c_str(), away_.c_str());
        CloseHandle(CreateFileW(files_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    }
    ~BinThatTakesNothing() {
        DeleteFileW(files_.c_str());
        MoveFileW(away_.c_str(), files_.c_str());
    }

private:
    std::wstring files_;
    std::wstring away_;
};

class RecycleBinTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wineTrash())
            GTEST_SKIP() << "the Recycle Bin of Windows itself is not looked into";
    }

    ScratchDirectory scratch;
    wastebasket::RecycleBin bin;
};

TEST_F(RecycleBinTest, AFileItTakesIsListedFromItsFolderUnderTheNameItHad) {
    const std::string file = scratch.write("maps/level.map.~1~", ladderExample());
    const conversion::Binning binning = bin.sendToWastebasket(file, scratch / "maps\\level.map");

    EXPECT_TRUE(binning.taken) << binning.refusal;
    EXPECT_EQ(namesIn(scratch / "maps"), Names{}) << "nothing, the guard's name neither, is left";
    EXPECT_TRUE(binLists({"level.map.~1~", scratch / "maps"}));
    EXPECT_EQ(readFile(*wineTrash() + "\\files\\level.map.~1~"), ladderExample());
}

// Each way the bin fails leaves the file where it was, with its bytes, and
// says why as the log says it.
struct NotTakenCase {
    const char* label;
    std::string fileName;
    // Sends the file to the bin in the case's circumstances.
    std::function<conversion::Binning(wastebasket::RecycleBin&, const std::string& file)> send;
    std::string refusalStart;  // the whole reason, or how it starts
};

void PrintTo(const NotTakenCase& c, std::ostream* os) { *os << c.label; }

conversion::Binning sendWhileTheBinTakesNothing(wastebasket::RecycleBin& bin, const std::string& file) {
    const BinThatTakesNothing full(*wineTrash());
    return bin.sendToWastebasket(file, file);
}

// Another program holds the file open and lets no one delete or move it.
conversion::Binning sendWhileHeldOpen(wastebasket::RecycleBin& bin, const std::string& file) {
    const HANDLE held = CreateFileW(conversion::windows::windowsPath(file).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(held, INVALID_HANDLE_VALUE);
    const conversion::Binning binning = bin.sendToWastebasket(file, file);
    CloseHandle(held);
    return binning;
}

conversion::Binning send(wastebasket::RecycleBin& bin, const std::string& file) {
    return bin.sendToWastebasket(file, file);
}

std::string refusal(std::string_view reason) {
    return text::wastebasketRefused(WastebasketKind::RecycleBin, reason);
}

class RecycleBinRefusal : public RecycleBinTest, public ::testing::WithParamInterface<NotTakenCase> {};

TEST_P(RecycleBinRefusal, LeavesTheFileWhereItWas) {
    const NotTakenCase& c = GetParam();
    const std::string file = scratch.write("maps/" + c.fileName, ladderExample());
    const conversion::Binning binning = c.send(bin, file);

    EXPECT_FALSE(binning.taken);
    EXPECT_TRUE(binning.refusal.starts_with(c.refusalStart)) << binning.refusal;
    EXPECT_EQ(namesIn(scratch / "maps"), Names{c.fileName}) << "the file stays, alone";
    EXPECT_EQ(readFile(file), ladderExample());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecycleBinRefusal,
    ::testing::Values(NotTakenCase{"DeletedForGoodByTheShell", "level.map.~1~", sendWhileTheBinTakesNothing,
                                   refusal("it would have been deleted for good")},
                      NotTakenCase{"HeldOpenWithoutSharingItsDeletion", "level.map.~1~", sendWhileHeldOpen,
                                   refusal("another program holds it open")},
                      // The shell takes no "\\?\" path.
                      NotTakenCase{"APathLongerThanTheShellTakes", std::string(240, 'x') + ".map.~1~", send,
                                   refusal("its path is longer than the Recycle Bin takes")}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RecycleBinTest, Qx2qx1TrashSendsAReplacedMapThere) {
    const std::string map = scratch.write("maps/cli.map", ladderExample());
    const ProcessResult result = runQx2qx1({"--trash", "-o", scratch / "maps", map});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("The file it replaced is in the Recycle Bin as \"cli.map.~1~\""),
              std::string::npos)
        << result.out;
    EXPECT_EQ(readFile(map), ladderExampleConverted());
    EXPECT_EQ(namesIn(scratch / "maps"), Names{"cli.map"});
    EXPECT_TRUE(binLists({"cli.map.~1~", scratch / "maps"}));
}

}  // namespace
}  // namespace qx::testing
