#include "ui/form/hand_over_host.h"

#include "conversion/log_texts.h"

#include <utility>

namespace qx::form {

using Kind = RunReport::Kind;

namespace {

RunReport report(Kind kind) {
    RunReport made;
    made.kind = kind;
    return made;
}

}  // namespace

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

bool HandOverHost::takeSlice(std::size_t maximum, std::vector<RunReport>& slice) {
    bool done;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t n = 0; n < maximum && !queue_.empty(); ++n) {
            if (queue_.front().kind == Kind::Line)
                --queuedLines_;
            slice.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        done = queue_.empty();
        if (done)
            wakeRequested_ = false;
    }
    taken_.notify_one();
    return done;
}

void HandOverHost::wakeWorker() {
    // Taking the lock orders the cancel flag before the worker's next look
    // at it, so the notification cannot fall between its look and its wait.
    { std::lock_guard lock(mutex_); }
    taken_.notify_one();
}

void HandOverHost::push(RunReport report) {
    std::unique_lock lock(mutex_);
    if (report.kind == Kind::Line) {
        taken_.wait(lock, [this] { return queuedLines_ < linesAhead_ || cancelFlag_.load() == 1; });
        ++queuedLines_;
    }
    // A snapshot says all there is to show: the one before it is stale.
    if (report.kind == Kind::Progress && !queue_.empty() && queue_.back().kind == Kind::Progress)
        queue_.back().progress = std::move(report.progress);
    else
        queue_.push_back(std::move(report));
    if (wakeRequested_)
        return;
    wakeRequested_ = true;
    lock.unlock();
    wake_();
}

void HandOverHost::pushLine(std::string line) {
    RunReport made = report(Kind::Line);
    made.line = std::move(line);
    push(std::move(made));
}

void HandOverHost::appendLog(const std::string& line) {
    if (std::optional<std::string> omitted = logBound_.takeLine())
        pushLine(std::move(*omitted));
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
    RunReport made = report(Kind::Progress);
    made.progress = progress;
    push(std::move(made));
}

void HandOverHost::mapConverted(const conversion::ConvertedMap&) { push(report(Kind::Placed)); }

void HandOverHost::end(std::exception_ptr error) {
    if (std::optional<std::string> omitted = logBound_.finish())
        pushLine(std::move(*omitted));
    RunReport last = report(Kind::End);
    last.error = std::move(error);
    push(std::move(last));
}

}  // namespace qx::form
