#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "conversion/file_system.h"
#include "conversion/stream_pass.h"

namespace qx::cli {

// What a conversion run would do with one map, as the check found it.
struct MapCheck {
    enum class Action { None, Refuse, Convert };

    std::string path;
    std::optional<unsigned> mapBit;                    // none when the map bit could not be read
    Action action = Action::None;                      // None when the pre-check failed
    std::optional<qx::conversion::Offset> outputSize;  // when the pass went to the end
    std::optional<std::string> error;                  // the error that would end the run
    bool interrupted = false;                          // the check was cancelled in the pass
    // An earlier map of the check, another file of the same file name: in
    // whichever one folder both are converted, one of them is refused.
    std::optional<std::string> sameNameAs;
};

// Writes the --check report of one map as the check goes: its path, then
// indented lines, each as soon as it is known.
class CheckReportPrinter final {
public:
    explicit CheckReportPrinter(std::FILE* out) : out_(out) {}

    void mapStarted(const std::string& path);
    // Once mapBit and action are set.
    void mapBitRead(const MapCheck& check);
    // Four bytes left out here.
    void dropFound(qx::conversion::Offset offset);
    void warningFound(qx::conversion::PassWarning kind, qx::conversion::Offset offset);
    // The size of the converted map, the verdict and a blank line.
    void mapFinished(const MapCheck& check);

    // The closing line of the report.
    void summary(std::size_t checked, std::size_t failing);

private:
    std::FILE* out_;
};

}  // namespace qx::cli
