// The texts the user sees for an error, and the file name of a queue entry.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "io_error.h"
#include "path_names.h"

namespace qx {
namespace {

// A full stop is added only when the last character's code is above '.'. So letters, digits and
// '/' get one, while '.', '!', ')', '-' and the empty text are left as they are.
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
        {"a/", "a/."},  // '/' comes right after '.'
        {"(a)", "(a)"},  // ')' comes before '.'
        {"a-", "a-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorBoxText(c.text), c.box) << "text: \"" << c.text << "\"";
}

// Only three errors have names. Every other code reads "I/O error N", with the platform's own
// errno number, so those expected texts are built with to_string.
TEST(SystemErrorText, NamesTheCommonErrorsAndNumbersTheRest) {
    const struct {
        int errnoValue;
        std::string text;
    } cases[] = {
        {ENOENT, "File not found"},
        {EACCES, "File access denied"},
        {ENOSPC, "Disk full"},
        {EIO, "I/O error " + std::to_string(EIO)},
        {EXDEV, "I/O error " + std::to_string(EXDEV)},
        {EISDIR, "I/O error " + std::to_string(EISDIR)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(systemErrorText(c.errnoValue), c.text) << "errno " << c.errnoValue;
        // The exception built from the same errno carries the same text, keeps the number as its
        // code and is of kind System.
        const IoError error = IoError::fromErrno(c.errnoValue);
        EXPECT_EQ(std::string(error.what()), c.text);
        EXPECT_EQ(error.code(), c.errnoValue);
        EXPECT_EQ(error.kind(), IoError::Kind::System);
    }
}

// The cases depend on the platform. Elsewhere only '/' separates, but under _WIN32 a drive colon
// and a backslash also end the directory part.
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
        {"a:b.map", "b.map"},
        {"C:\\maps\\d.map", "d.map"},
        {"C:\\maps/e.map", "e.map"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNameOf(c.path), c.name) << "path: " << c.path;
}

}  // namespace
}  // namespace qx
