#pragma once

#include <cstddef>
#include <cstdio>

#include "map_check.h"

namespace qx::cli {

// Writes the --check report of one map as the check goes: its path, then
// indented lines, each as soon as it is known.
class CheckReportPrinter final : public CheckListener {
public:
    explicit CheckReportPrinter(std::FILE* out) : out_(out) {}

    void mapStarted(const std::string& path);
    void mapBitRead(const MapCheck& check) override;
    void dropFound(qx::Offset offset) override;
    void warningFound(qx::PassWarning kind, qx::Offset offset) override;
    // The size of the converted map, the verdict and a blank line.
    void mapFinished(const MapCheck& check);

    // The closing line of the report.
    void summary(std::size_t checked, std::size_t failing);

private:
    std::FILE* out_;
};

}  // namespace qx::cli
