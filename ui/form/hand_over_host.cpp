#include "ui/form/hand_over_host.h"

#include "conversion/log_texts.h"

#include <utility>

namespace qx::form {

void ReportSlice::clear() {
    lines.clear();
    progress.reset();
    placed = false;
    end.reset();
}

HandOverHost::HandOverHost(std::function<void()> wake, const std::atomic<std::uint8_t>& cancelFlag,
                           std::size_t linesAhead, std::size_t logBoundPerMap)
    : wake_(std::move(wake)), cancelFlag_(cancelFlag), linesAhead_(linesAhead), logBound_(logBoundPerMap) {}

void HandOverHost::setDestDir(std::string destDir) {
    std::lock_guard lock(mutex_);
    destDir_ = std::move(destDir);
}

std::string HandOverHost::destDir() {
    std::lock_guard lock(mutex_);
    return destDir_;
}

void HandOverHost::take(ReportSlice& slice) {
    slice.clear();
    {
        // A swap: the lock is held for a moment whatever the slice holds, and
        // the worker goes on in the buffers the window has emptied.
        std::lock_guard lock(mutex_);
        std::swap(slice, pending_);
        wakeRequested_ = false;
    }
    taken_.notify_one();
}

void HandOverHost::wakeWorker() {
    // Taking the lock orders the cancel flag before the worker's next look
    // at it, so the notification cannot fall between its look and its wait.
    { std::lock_guard lock(mutex_); }
    taken_.notify_one();
}

void HandOverHost::waitForRoom(std::unique_lock<std::mutex>& lock) {
    const auto room = [this] { return pending_.lines.size() < linesAhead_ || cancelFlag_.load() == 1; };
    if (room())
        return;
    workerWaiting_ = true;
    taken_.wait(lock, room);
    workerWaiting_ = false;
}

bool HandOverHost::workerWaiting() {
    const std::lock_guard lock(mutex_);
    return workerWaiting_;
}

void HandOverHost::wakeWindow(std::unique_lock<std::mutex>& lock) {
    if (wakeRequested_)
        return;
    wakeRequested_ = true;
    lock.unlock();
    wake_();
}

void HandOverHost::pushLine(std::string_view line) {
    std::unique_lock lock(mutex_);
    waitForRoom(lock);
    pending_.lines.push_back(line);
    wakeWindow(lock);
}

void HandOverHost::appendLog(const std::string& line) {
    if (std::optional<std::string> omitted = logBound_.takeLine())
        pushLine(*omitted);
    pushLine(line);
}

void HandOverHost::dropPlanned(conversion::Offset offset) {
    if (logBound_.takeFinding())
        pushLine(conversion::text::dropPosition(offset));
}

void HandOverHost::warning(conversion::PassWarning kind, conversion::Offset offset) {
    if (logBound_.takeFinding())
        pushLine(conversion::text::passWarning(kind, offset));
}

void HandOverHost::showProgress(const conversion::RunProgress& progress) {
    std::unique_lock lock(mutex_);
    // A snapshot says all there is to show: the one before it is stale.
    pending_.progress = progress;
    wakeWindow(lock);
}

void HandOverHost::mapConverted(const conversion::ConvertedMap&) {
    std::unique_lock lock(mutex_);
    pending_.placed = true;
    wakeWindow(lock);
}

void HandOverHost::end(std::exception_ptr error) {
    if (std::optional<std::string> omitted = logBound_.finish())
        pushLine(*omitted);
    std::unique_lock lock(mutex_);
    pending_.end = std::move(error);
    wakeWindow(lock);
}

}  // namespace qx::form
