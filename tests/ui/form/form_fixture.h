#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ui/form/main_form.h"
#include "conversion/path_names.h"
#include "tests/support/scratch_directory.h"

#include "tests/ui/form/recording_view.h"

namespace qx::testing {

// A form logic on a recording view, in a scratch directory that is the
// working directory while the test runs (a run's temporary file goes there).
class FormFixture : public ::testing::Test {
protected:
    FormFixture();
    ~FormFixture() override;

    // A path under the scratch directory, as the file system spells it, and
    // as std::filesystem takes it ("" for the directory itself).
    std::string pathOf(const std::string& relative) const { return scratch / relative; }
    std::filesystem::path fsPathOf(const std::string& relative) const;
    static std::string separator() { return std::string(1, qx::conversion::kPathSeparator); }

    ScratchDirectory scratch;
    RecordingView view;
    qx::form::MainForm form{view, view.waker()};

private:
    std::filesystem::path previousWorkingDirectory_;
};

}  // namespace qx::testing
