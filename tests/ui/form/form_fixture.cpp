/*
 * Makes the scratch directory the working directory for each test and restores the previous one
 * afterwards. fsPathOf turns scratch-relative UTF-8 text into a std::filesystem::path.
 */
#include "tests/ui/form/form_fixture.h"

namespace qx::testing {

FormFixture::FormFixture() : previousWorkingDirectory_(std::filesystem::current_path()) {
    std::filesystem::current_path(fsPathOf(""));
}

FormFixture::~FormFixture() { std::filesystem::current_path(previousWorkingDirectory_); }

std::filesystem::path FormFixture::fsPathOf(const std::string& relative) const {
    const std::string utf8 = relative.empty() ? scratch.path() : scratch / relative;
    // Passing the bytes as a u8string makes std::filesystem read them as UTF-8, whatever the
    // narrow encoding is.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace qx::testing
