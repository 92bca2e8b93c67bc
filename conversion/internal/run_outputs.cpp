#include "conversion/internal/run_outputs.h"

namespace qx::conversion {

OutputClash RunOutputs::clashOf(std::size_t index, const std::optional<FileIdentity>& source,
                                const std::string& outputPath) {
    const auto target = fs_.identityAt(outputPath);
    if (!target || target == source)
        return OutputClash::None;
    identifyPlaced();
    // An unknown source counts as another map: refusing is the safe side.
    if (const auto it = placed_.find(*target); it != placed_.end())
        return source && it->second == source ? OutputClash::None : OutputClash::OtherConversion;
    return isLaterMap(index, *target) ? OutputClash::LaterMap : OutputClash::None;
}

void RunOutputs::placed(const std::optional<FileIdentity>& source, const std::string& outputPath) {
    placedUnseen_.emplace_back(outputPath, source);
}

void RunOutputs::identifyPlaced() {
    // In the order they were placed: of two outputs placed under one name,
    // the later is the file there.
    for (const auto& [path, source] : placedUnseen_) {
        if (const auto output = fs_.identityAt(path))
            placed_[*output] = source;
    }
    placedUnseen_.clear();
}

bool RunOutputs::isLaterMap(std::size_t index, const FileIdentity& file) {
    if (!queued_) {
        queued_.emplace();
        queued_->reserve(queue_.size());
        for (const auto& path : queue_)
            queued_->push_back(fs_.identityAt(path));
    }
    for (std::size_t later = index + 1; later < queued_->size(); ++later) {
        if ((*queued_)[later] == file)
            return true;
    }
    return false;
}

}  // namespace qx::conversion
