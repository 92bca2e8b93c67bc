#pragma once

#include <string>

#include "conversion/stream_pass.h"

namespace qx::bench {

// Takes the log lines and drops them, or (keepsLog false) says it keeps no
// log, as the quiet command line does.
class QuietHost final : public conversion::PassHost {
public:
    explicit QuietHost(bool keepsLog) : keepsLog_(keepsLog) {}
    bool keepsLog() const override { return keepsLog_; }
    void log(const std::string&) override {}
    void dropPlanned(conversion::Offset) override {}
    void warning(conversion::PassWarning, conversion::Offset) override {}
    void setGaugePosition(conversion::Offset) override {}
    bool cancelRequested() override { return false; }

private:
    bool keepsLog_;
};

}  // namespace qx::bench
