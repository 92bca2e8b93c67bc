#pragma once

#include <functional>
#include <optional>
#include <string>

#include "file_system.h"
#include "stream_pass.h"

namespace qx::cli {

// What a conversion run would do with one map, found without writing anything.
struct MapCheck {
    enum class Action { None, Refuse, Convert };

    std::string path;
    std::optional<unsigned> mapBit;       // none when the map bit could not be read
    Action action = Action::None;         // None when the pre-check failed
    std::optional<qx::Offset> outputSize; // when the pass went to the end
    std::optional<std::string> error;     // the error that would end the run
    bool interrupted = false;             // the check was cancelled in the pass
    // An earlier map of the check, another file of the same file name: in
    // whichever one folder both are converted, one of them is refused.
    std::optional<std::string> sameNameAs;
};

// Hears what a check finds, as it finds it, so that a map with millions of
// ladders is reported without being held in memory.
class CheckListener {
public:
    virtual ~CheckListener() = default;
    virtual void mapBitRead(const MapCheck& /*check*/) {}       // mapBit and action are set
    virtual void dropFound(qx::Offset /*offset*/) {}            // four bytes left out here
    virtual void warningFound(qx::PassWarning /*kind*/, qx::Offset /*offset*/) {}
};

// Reads the map as a run would: the map bit first, then, unless the map is
// refused as QX1, the whole stream pass with its output thrown away.
MapCheck checkMap(const std::string& path, qx::FileSystem& fs,
                  const std::function<bool()>& cancelRequested, CheckListener& listener,
                  const qx::PassTuning& tuning = {});

}  // namespace qx::cli
