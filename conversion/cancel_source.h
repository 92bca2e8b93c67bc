#pragma once

#include <atomic>
#include <cstdint>

namespace qx {

// Where a run learns that the user asked to cancel. It asks before each
// entry and at each checkpoint of a pass.
class CancelSource {
public:
    virtual ~CancelSource() = default;

    // A run starts: the window forgets a click on "Cancel operation" made
    // while no run went; a signal to the command line stands.
    virtual void runStarted() = 0;
    virtual bool requested() const = 0;
};

// The window's: the flag that "Cancel operation" sets, cleared when a run
// starts.
class FlagCancelSource final : public CancelSource {
public:
    explicit FlagCancelSource(std::atomic<std::uint8_t>& flag) : flag_(flag) {}
    void runStarted() override { flag_.store(0); }
    bool requested() const override { return flag_.load() == 1; }

private:
    std::atomic<std::uint8_t>& flag_;
};

}  // namespace qx
