// The texts the user sees for an error, and the file name of a queue entry.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "conversion/io_error.h"
#include "conversion/path_names.h"

namespace qx::testing {
namespace {

// errorBoxText adds a full stop only when the last character sorts above '.' in ASCII. Letters,
// digits and '/' get one; '.', '!', ')' and '-' sort at or below it and get none, and an empty
// text stays empty.
TEST(ErrorBoxText, AppendsAFullStopOnlyAfterCharactersAboveIt) {
    const struct {
        std::string text;
        std::string box;
    } cases[] = {
        {"File not found", "File not found."},
        {"I/O error 5", "I/O error 5."},
        {"Read beyond end of file", "Read beyond end of file."},
        {"Value must be between 1 and 2147483647", "Value must be between 1 and 2147483647."},
        {"Already ends.", "Already ends."},
        {"Warning!", "Warning!"},
        {"", ""},
        {"a/", "a/."},   // '/' comes right after '.'
        {"(a)", "(a)"},  // ')' comes before '.'
        {"a-", "a-"},
    };
    // The input text is printed with each mismatch, since the rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(conversion::errorBoxText(c.text), c.box) << "text: \"" << c.text << "\"";
}

// Only four errno values get words (ENOENT, EACCES, EPERM and ENOSPC), with EPERM sharing the
// access-denied reason. The rest show "I/O error" and the errno number, even those that have a
// reason of their own.
TEST(SystemErrorText, NamesTheCommonErrorsAndNumbersTheRest) {
    using Reason = conversion::IoError::Reason;
    const struct {
        int errnoValue;
        Reason reason;
        std::string text;
    } cases[] = {
        {ENOENT, Reason::NotFound, "File not found"},
        {EACCES, Reason::AccessDenied, "File access denied"},
        {EPERM, Reason::AccessDenied, "File access denied"},
        {ENOSPC, Reason::DiskFull, "Disk full"},
        {EIO, Reason::Other, "I/O error " + std::to_string(EIO)},
        {EXDEV, Reason::CrossDevice, "I/O error " + std::to_string(EXDEV)},
        {EISDIR, Reason::IsADirectory, "I/O error " + std::to_string(EISDIR)},
        {ENOTDIR, Reason::NotADirectory, "I/O error " + std::to_string(ENOTDIR)},
        {EEXIST, Reason::Exists, "I/O error " + std::to_string(EEXIST)},
        {EROFS, Reason::ReadOnly, "I/O error " + std::to_string(EROFS)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(conversion::systemErrorText(c.errnoValue), c.text) << "errno " << c.errnoValue;
        // fromErrno must agree with systemErrorText and keep the number, the reason and the System
        // kind; crossDevice is true only for the CrossDevice reason, which here comes from EXDEV.
        const conversion::IoError error = conversion::IoError::fromErrno(c.errnoValue);
        EXPECT_EQ(std::string(error.what()), c.text);
        EXPECT_EQ(error.code(), c.errnoValue);
        EXPECT_EQ(error.reason(), c.reason) << "errno " << c.errnoValue;
        EXPECT_EQ(error.crossDevice(), c.reason == Reason::CrossDevice);
        EXPECT_EQ(error.kind(), conversion::IoError::Kind::System);
    }
}

// The text comes from the reason; the number shown is the system's own,
// whatever system it is (a Windows code is not an errno value).
TEST(SystemErrorText, ShowsTheSystemsOwnNumberForOtherReasons) {
    using Reason = conversion::IoError::Reason;
    // system takes a reason, the system's number, an operation and a path. The text follows the
    // reason, so the access-denied row shows words and its number 5 is not printed.
    EXPECT_EQ(conversion::IoError::system(Reason::AccessDenied, 5, "x", "p").what(),
              std::string("File access denied"));
    EXPECT_EQ(conversion::IoError::system(Reason::Other, 13, "x", "p").what(), std::string("I/O error 13"));
    EXPECT_EQ(conversion::IoError::system(Reason::CrossDevice, 17, "x", "p").what(),
              std::string("I/O error 17"));
    EXPECT_TRUE(conversion::IoError::system(Reason::CrossDevice, 17, "x", "p").crossDevice());
    // crossDevice follows the reason given, not the number: EXDEV paired with Reason::Other is not
    // cross-device.
    EXPECT_FALSE(conversion::IoError::system(Reason::Other, EXDEV, "x", "p").crossDevice());
}

// Where an error happened is said once: the first who knows says it.
TEST(IoErrorLocation, KeepsTheFirstPlaceItWasLocated) {
    // readBeyondEnd starts with no path; the first locate sets the path and the operation, and the
    // second changes neither.
    conversion::IoError error = conversion::IoError::readBeyondEnd();
    EXPECT_EQ(error.path(), "");
    error.locate("reading the map", "/maps/a.map");
    error.locate("converting", "/elsewhere");
    EXPECT_EQ(error.path(), "/maps/a.map");
    EXPECT_EQ(error.operation(), "reading the map");
    EXPECT_EQ(error.systemDescription(), "") << "not a system call's error";
    EXPECT_NE(conversion::IoError::system(EACCES, "opening the map", "a.map").systemDescription(), "");
}

// Outside Windows only '/' separates parts of a path; on Windows ':' and '\' split it too, and '/'
// still does.
TEST(FileNameOf, TakesThePartAfterTheLastSeparator) {
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"/x/y/z.map", "z.map"},
        {"z.map", "z.map"},
        {"/z.map", "z.map"},
        {"rel/dir/level one.map", "level one.map"},
#ifndef _WIN32
        // A colon and a backslash are ordinary characters here.
        {"a:b.map", "a:b.map"},
        {"/maps/c:\\d.map", "c:\\d.map"},
#else
        {"a:b.map", "b.map"},        {"C:\\maps\\d.map", "d.map"},
        {"C:\\maps/e.map", "e.map"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(conversion::fileNameOf(c.path), c.name) << "path: " << c.path;
}

}  // namespace
}  // namespace qx::testing
