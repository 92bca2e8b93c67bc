#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/file_system.h"

namespace qx::conversion {

// Why an entry's output may not go where its name takes it.
enum class OutputClash {
    None,
    OtherConversion,  // this run put the conversion of another map there
    LaterMap,         // a map still to come in this run stands there
};

// The run's own outputs and the maps it has still to read, known by the files
// themselves rather than by how their paths are spelt, so that no output of a
// run replaces the conversion of another map or a map it has yet to convert.
class RunOutputs {
public:
    RunOutputs(FileSystem& fs, const std::vector<std::string>& queue) : fs_(fs), queue_(queue) {}

    // Whether the output of entry `index` (from 0), made from the map
    // `source`, may go to `outputPath`. Replacing its own map is allowed:
    // that is converting in place.
    OutputClash clashOf(std::size_t index, const std::optional<FileIdentity>& source,
                        const std::string& outputPath);

    // The conversion of `source` was put at `outputPath`.
    void placed(const std::optional<FileIdentity>& source, const std::string& outputPath);

private:
    struct IdentityHash {
        std::size_t operator()(const FileIdentity& id) const noexcept {
            return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
        }
    };

    bool isLaterMap(std::size_t index, const FileIdentity& file);
    // Learns which files the outputs placed since the last look are.
    void identifyPlaced();

    FileSystem& fs_;
    const std::vector<std::string>& queue_;
    // Which file each entry names, looked up once, when a first output would
    // replace something. The run's own moves into place may leave these
    // stale, but only for files that `placed_` knows.
    std::optional<std::vector<std::optional<FileIdentity>>> queued_;
    // Each output this run placed, and the map it is the conversion of. The
    // outputs are looked at only once some output would replace a file, so
    // that a run into a fresh folder pays nothing for them.
    std::unordered_map<FileIdentity, std::optional<FileIdentity>, IdentityHash> placed_;
    std::vector<std::pair<std::string, std::optional<FileIdentity>>> placedUnseen_;
};

}  // namespace qx::conversion
