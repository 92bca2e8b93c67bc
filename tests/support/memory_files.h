#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "conversion/file_system.h"

namespace qx::testing {

// A source held in memory; `view` hands out spans into it. When it offers
// direct copies it reports a (fake) native handle, so that the pass hands
// long unchanged spans to OutputFile::copyFrom, which MemoryOutputFile then
// serves from these bytes.
class MemoryInputFile : public conversion::InputFile {
public:
    explicit MemoryInputFile(std::vector<std::uint8_t> bytes, bool offerDirectCopy = false)
        : bytes_(std::move(bytes)), offerDirectCopy_(offerDirectCopy) {}

    conversion::Offset size() const override { return bytes_.size(); }
    std::span<const std::uint8_t> view(conversion::Offset offset, std::size_t length) override;
    int nativeHandle() const override { return offerDirectCopy_ ? kFakeHandle : -1; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    // Never a real descriptor of this process.
    static constexpr int kFakeHandle = 1 << 30;

private:
    std::vector<std::uint8_t> bytes_;
    bool offerDirectCopy_;
};

// An output that appends everything to a byte vector.
class MemoryOutputFile : public conversion::OutputFile {
public:
    void write(std::span<const std::uint8_t> bytes) override;
    // Copies from a MemoryInputFile that offers direct copies; refuses others.
    bool copyFrom(conversion::InputFile& source, conversion::Offset offset,
                  conversion::Offset length) override;
    bool canCopyFrom(const conversion::InputFile& source) const override;
    void close() override { closed_ = true; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    bool closed() const { return closed_; }
    int directCopies() const { return directCopies_; }
    // Set when something was written after close() or a copy reached past
    // the end of its source: either is a fault of the caller.
    bool misused() const { return misused_; }

private:
    std::vector<std::uint8_t> bytes_;
    bool closed_ = false;
    bool misused_ = false;
    int directCopies_ = 0;
};

}  // namespace qx::testing
