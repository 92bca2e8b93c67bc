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

struct ClashFound {
    OutputClash clash = OutputClash::None;
    // The entry (from 0) whose map or conversion stands there.
    std::size_t otherEntry = 0;
};

// The run's own outputs and the maps it has still to read, known as the file
// system knows them rather than by how their paths are spelt, so that no
// output of a run replaces the conversion of another map or a map it has yet
// to convert. Two names are one output when the folder takes them for one
// (another case of the same letters where it ignores case), and one file when
// the file system says so (a second hard link, a symbolic link).
class RunOutputs {
public:
    // With `outputsOnDisk` false the run places nothing (a check), and the
    // outputs it would have placed are judged by their names alone.
    // `assumedRule`, if given, is every folder's rule, rather than the one
    // the file system tells.
    RunOutputs(FileSystem& fs, const std::vector<std::string>& queue, bool outputsOnDisk = true,
               std::optional<NameRule> assumedRule = std::nullopt)
        : fs_(fs), queue_(queue), outputsOnDisk_(outputsOnDisk), assumedRule_(assumedRule) {}

    // Whether the output of entry `index` (from 0), made from the map
    // `source`, may go to `destDir` + `name`. Replacing its own map is
    // allowed: that is converting in place.
    ClashFound clashOf(std::size_t index, const std::optional<FileIdentity>& source,
                       const std::string& destDir, const std::string& name);

    // The conversion of entry `index`, the map `source`, was put at (or,
    // with outputs not on disk, would have gone to) `destDir` + `name`.
    void placed(std::size_t index, const std::optional<FileIdentity>& source, const std::string& destDir,
                const std::string& name);

private:
    struct IdentityHash {
        std::size_t operator()(const FileIdentity& id) const noexcept {
            return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
        }
    };
    struct Output {
        std::size_t entry;
        std::optional<FileIdentity> source;
    };
    // The names of one destination folder, as its rule keys them.
    struct Folder {
        NameRule rule;
        std::unordered_map<std::string, Output> outputs;
        // The later maps of the run by their names' keys, and whether each
        // of their folders is this one, once asked.
        std::optional<std::unordered_multimap<std::string, std::size_t>> queuedNames;
        std::unordered_map<std::string, bool> isThisFolder;
    };

    bool sameMap(std::size_t entry, const std::optional<FileIdentity>& source, const Output& output) const;
    Folder& folder(const std::string& destDir);
    std::optional<std::size_t> laterMapAt(std::size_t index, const FileIdentity& file);
    std::optional<std::size_t> laterMapNamed(std::size_t index, const std::string& destDir,
                                             const std::string& name);
    bool sameFolder(const std::string& a, const std::string& b, int depth = 0);
    // Learns which files the outputs placed since the last look are.
    void identifyPlaced();

    FileSystem& fs_;
    const std::vector<std::string>& queue_;
    const bool outputsOnDisk_;
    const std::optional<NameRule> assumedRule_;
    // Which file each entry names, looked up once, when a first output would
    // replace something. The run's own moves into place may leave these
    // stale, but only for files that `placed_` knows.
    std::optional<std::vector<std::optional<FileIdentity>>> queued_;
    // Each output this run placed, as a file, and the map it is the
    // conversion of. The outputs are looked at only once some output would
    // replace a file, so that a run into a fresh folder pays nothing for them.
    std::unordered_map<FileIdentity, Output, IdentityHash> placed_;
    std::vector<std::pair<std::string, Output>> placedUnseen_;
    // The same outputs by their names, per destination folder as the run
    // spelt it.
    std::unordered_map<std::string, Folder> folders_;
};

}  // namespace qx::conversion
