#pragma once

#include <span>

#include "file_system.h"

namespace qx::cli {

// An output that keeps nothing and only counts what would have been written.
class DiscardingOutput : public qx::OutputFile {
public:
    void write(std::span<const std::uint8_t> bytes) override { size_ += bytes.size(); }
    // Takes unchanged spans without reading them: they are only counted.
    bool copyFrom(qx::InputFile&, qx::Offset, qx::Offset length) override {
        size_ += length;
        return true;
    }
    bool canCopyFrom(const qx::InputFile&) const override { return true; }
    void close() override {}

    qx::Offset size() const { return size_; }

private:
    qx::Offset size_ = 0;
};

}  // namespace qx::cli
