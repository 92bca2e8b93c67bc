#pragma once

#include <span>

#include "conversion/file_system.h"

namespace qx::conversion {

// Counts the bytes a pass writes, passing them on to `target`, or, with no
// target, keeping nothing of them: a check's output, which takes unchanged
// spans without reading them.
class CountingOutput final : public OutputFile {
public:
    explicit CountingOutput(OutputFile* target = nullptr) : target_(target) {}

    void write(std::span<const std::uint8_t> bytes) override {
        if (target_)
            target_->write(bytes);
        size_ += bytes.size();
    }
    bool copyFrom(InputFile& source, Offset offset, Offset length) override {
        if (target_ && !target_->copyFrom(source, offset, length))
            return false;
        size_ += length;
        return true;
    }
    bool canCopyFrom(const InputFile& source) const override {
        return !target_ || target_->canCopyFrom(source);
    }
    void expectCopiesFrom(const InputFile& source) override {
        if (target_)
            target_->expectCopiesFrom(source);
    }
    void close() override {
        if (target_)
            target_->close();
    }

    Offset size() const { return size_; }

private:
    OutputFile* target_;
    Offset size_ = 0;
};

}  // namespace qx::conversion
