/*
 * Each test runs with the working directory moved into its scratch folder and put back when the
 * fixture goes; pathOf names files inside that folder.
 */
#include "form_fixture.h"

#include <map_listing.h>

namespace qx::testing {

FormFixture::FormFixture() : previousWorkingDirectory_(std::filesystem::current_path()) {
    std::filesystem::current_path(scratch.path());
}

FormFixture::~FormFixture() { std::filesystem::current_path(previousWorkingDirectory_); }

std::string FormFixture::pathOf(const std::string& relative) const {
    return qx::ui::bytesOf(scratch.path() / relative);
}

}  // namespace qx::testing
