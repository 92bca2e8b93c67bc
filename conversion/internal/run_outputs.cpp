#include "conversion/internal/run_outputs.h"

#include "conversion/path_names.h"

namespace qx::conversion {
namespace {

// The folder part of a path, without the separator that ends it: "" for a
// bare name, which lies in the working directory.
std::string folderOf(std::string_view path) {
    std::string folder(path.substr(0, path.size() - fileNameOf(path).size()));
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == kPathSeparator))
        folder.pop_back();
    return folder;
}

std::string existingFolder(const std::string& folder) { return folder.empty() ? "." : folder; }

}  // namespace

ClashFound RunOutputs::clashOf(std::size_t index, const std::optional<FileIdentity>& source,
                               const std::string& destDir, const std::string& name) {
    // With an assumed rule there is no folder: no file stands at the output.
    const auto target = assumedRule_ ? std::nullopt : fs_.identityAt(destDir + name);
    // Placed outputs are on disk: where nothing stands, none of them is lost.
    if (outputsOnDisk_ && !target)
        return {};
    if (target && target == source)
        return {};
    if (target) {
        identifyPlaced();
        // An unknown source counts as another map: refusing is the safe side.
        if (const auto it = placed_.find(*target); it != placed_.end())
            return sameMap(index, source, it->second)
                       ? ClashFound{}
                       : ClashFound{OutputClash::OtherConversion, it->second.entry};
    }
    Folder& here = folder(destDir);
    if (const auto it = here.outputs.find(nameKey(here.rule, name)); it != here.outputs.end())
        return sameMap(index, source, it->second)
                   ? ClashFound{}
                   : ClashFound{OutputClash::OtherConversion, it->second.entry};
    if (!target)
        return {};
    if (const auto later = laterMapAt(index, *target))
        return {OutputClash::LaterMap, *later};
    if (const auto later = laterMapNamed(index, destDir, name))
        return {OutputClash::LaterMap, *later};
    return {};
}

void RunOutputs::placed(std::size_t index, const std::optional<FileIdentity>& source,
                        const std::string& destDir, const std::string& name) {
    const Output output{index, source};
    if (outputsOnDisk_)
        placedUnseen_.emplace_back(destDir + name, output);
    // Keyed when the folder is first asked about, so that a run into a fresh
    // folder never asks.
    Folder& here = folder(destDir);
    // A map placed again stays known by the entry that placed it first.
    const auto [it, added] = here.outputs.try_emplace(nameKey(here.rule, name), output);
    if (!added && !sameMap(index, source, it->second))
        it->second = output;
}

bool RunOutputs::sameMap(std::size_t entry, const std::optional<FileIdentity>& source,
                         const Output& output) const {
    return (source && output.source == source) || queue_[entry] == queue_[output.entry];
}

RunOutputs::Folder& RunOutputs::folder(const std::string& destDir) {
    auto it = folders_.find(destDir);
    if (it == folders_.end())
        it = folders_
                 .emplace(destDir, Folder{assumedRule_ ? *assumedRule_ : fs_.nameRuleOf(destDir), {}, {}, {}})
                 .first;
    return it->second;
}

void RunOutputs::identifyPlaced() {
    // In the order they were placed: of two outputs placed under one name,
    // the later is the file there.
    for (const auto& [path, output] : placedUnseen_) {
        if (const auto file = fs_.identityAt(path))
            placed_.insert_or_assign(*file, output);
    }
    placedUnseen_.clear();
}

std::optional<std::size_t> RunOutputs::laterMapAt(std::size_t index, const FileIdentity& file) {
    if (!queued_) {
        queued_.emplace();
        queued_->reserve(queue_.size());
        for (const auto& path : queue_)
            queued_->push_back(fs_.identityAt(path));
    }
    for (std::size_t later = index + 1; later < queued_->size(); ++later) {
        if ((*queued_)[later] == file)
            return later;
    }
    return std::nullopt;
}

// A later map that the folder takes for the output's name, where the file
// system gives no lasting identity to tell (FUSE, FAT, exFAT).
std::optional<std::size_t> RunOutputs::laterMapNamed(std::size_t index, const std::string& destDir,
                                                     const std::string& name) {
    Folder& here = folder(destDir);
    if (!here.queuedNames) {
        here.queuedNames.emplace();
        for (std::size_t entry = 0; entry < queue_.size(); ++entry)
            here.queuedNames->emplace(nameKey(here.rule, fileNameOf(queue_[entry])), entry);
    }
    const auto [first, last] = here.queuedNames->equal_range(nameKey(here.rule, name));
    std::optional<std::size_t> found;
    for (auto it = first; it != last; ++it) {
        const std::size_t later = it->second;
        if (later <= index || (found && *found < later))
            continue;
        const std::string mapFolder = folderOf(queue_[later]);
        auto known = here.isThisFolder.find(mapFolder);
        if (known == here.isThisFolder.end())
            known = here.isThisFolder.emplace(mapFolder, sameFolder(mapFolder, folderOf(destDir))).first;
        if (known->second)
            found = later;
    }
    return found;
}

// One folder, by what the file system says of it and of each folder above it
// whose names differ in their spelling alone.
bool RunOutputs::sameFolder(const std::string& a, const std::string& b, int depth) {
    if (a == b)
        return true;
    const auto identity = fs_.identityAt(existingFolder(a));
    if (identity && identity == fs_.identityAt(existingFolder(b)))
        return true;
    const std::string_view nameA = fileNameOf(a), nameB = fileNameOf(b);
    const auto isStep = [](std::string_view n) { return n.empty() || n == "." || n == ".."; };
    if (depth == 64 || isStep(nameA) || isStep(nameB))
        return false;
    const std::string parentA = folderOf(a), parentB = folderOf(b);
    return nameKey(fs_.nameRuleOf(existingFolder(parentA)), nameA) ==
               nameKey(fs_.nameRuleOf(existingFolder(parentB)), nameB) &&
           sameFolder(parentA, parentB, depth + 1);
}

}  // namespace qx::conversion
