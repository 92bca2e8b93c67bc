#pragma once

#include <atomic>
#include <cstdint>

namespace qx::conversion {

// Where a run learns that the user asked to cancel. It asks before each
// entry, at each checkpoint of a pass and once after the pass.
class CancelSource {
public:
    virtual ~CancelSource() = default;

    // A run starts: the window forgets a click on "Cancel operation" made
    // while no run went; a signal to the command line stands.
    virtual void runStarted() = 0;
    virtual bool requested() const = 0;
};

// The window's: the flag that "Cancel operation" sets, cleared when a run
// starts. A window that runs the run on a thread of its own clears the flag
// itself before it starts that thread (`Keep`): cleared by the thread, a
// cancel given in between would be lost.
class FlagCancelSource final : public CancelSource {
public:
    enum class AtRunStart { Clear, Keep };

    explicit FlagCancelSource(std::atomic<std::uint8_t>& flag, AtRunStart atStart = AtRunStart::Clear)
        : flag_(flag), atStart_(atStart) {}
    void runStarted() override {
        if (atStart_ == AtRunStart::Clear)
            flag_.store(0);
    }
    bool requested() const override { return flag_.load() == 1; }

private:
    std::atomic<std::uint8_t>& flag_;
    AtRunStart atStart_;
};

}  // namespace qx::conversion
