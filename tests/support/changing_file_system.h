#pragma once

#include <functional>
#include <memory>
#include <string>

#include "conversion/file_system.h"
#include "tests/support/pass_through_file_system.h"

namespace qx::testing {

// The system's file system, but for one map: the first time a read of it
// reaches a chosen offset, `change` runs (once), before the read is served.
// That is how a test writes to a map in the middle of its pass, as another
// program could. The map's files hand out no system handle, so that every
// byte goes through view() and meets the trigger.
class ChangingFileSystem : public PassThroughFileSystem {
public:
    ChangingFileSystem(std::string path, conversion::Offset atOffset, std::function<void()> change);

    std::unique_ptr<conversion::InputFile> openRead(const std::string& path) override;

    bool changed() const { return changed_; }

private:
    friend class ChangingInput;
    void reached(conversion::Offset offset);

    std::string path_;
    conversion::Offset atOffset_;
    std::function<void()> change_;
    bool changed_ = false;
};

}  // namespace qx::testing
