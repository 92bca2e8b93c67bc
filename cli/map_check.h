#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "file_system.h"
#include "stream_pass.h"

namespace qx::cli {

// What a conversion run would do with one map, found without writing anything.
struct MapCheck {
    enum class Action { None, Refuse, Convert };

    std::string path;
    std::optional<unsigned> mapBit;       // none when the map bit could not be read
    Action action = Action::None;         // None when the pre-check failed
    std::vector<qx::Offset> drops;        // source offsets of the four-byte drops
    std::vector<std::string> warnings;    // the pass's "Warning:" lines
    std::optional<qx::Offset> outputSize; // when the pass went to the end
    std::optional<std::string> error;     // the error that would end the run
    bool interrupted = false;             // the check was cancelled in the pass
};

// Reads the map as a run would: the map bit first, then, unless the map is
// refused as QX1, the whole stream pass with its output thrown away.
MapCheck checkMap(const std::string& path, qx::FileSystem& fs,
                  const std::function<bool()>& cancelRequested,
                  const qx::PassTuning& tuning = {});

}  // namespace qx::cli
