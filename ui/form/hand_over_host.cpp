#include "hand_over_host.h"

#include <utility>

namespace qx::ui {

using Kind = RunReport::Kind;

namespace {

RunReport report(Kind kind, std::string text = {}, std::int64_t value = 0) {
    RunReport made;
    made.kind = kind;
    made.text = std::move(text);
    made.value = value;
    return made;
}

}  // namespace

HandOverHost::HandOverHost(std::function<void()> wake, const std::atomic<std::uint8_t>& cancelFlag,
                           std::size_t linesAhead, std::size_t logBoundPerMap)
    : wake_(std::move(wake)),
      cancelFlag_(cancelFlag),
      linesAhead_(linesAhead),
      logBound_(logBoundPerMap) {}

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
            if (queue_.front().kind == Kind::AppendLog)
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
    if (report.kind == Kind::AppendLog) {
        taken_.wait(lock, [this] { return queuedLines_ < linesAhead_ || cancelFlag_.load() == 1; });
        ++queuedLines_;
    }
    if (report.kind == Kind::SetGaugePosition && !queue_.empty() &&
        queue_.back().kind == Kind::SetGaugePosition)
        queue_.back().value = report.value;
    else
        queue_.push_back(std::move(report));
    if (wakeRequested_)
        return;
    wakeRequested_ = true;
    lock.unlock();
    wake_();
}

void HandOverHost::pushLine(std::string line) { push(report(Kind::AppendLog, std::move(line))); }

void HandOverHost::appendLog(const std::string& line) {
    LogBound::Verdict verdict = logBound_.take(line);
    if (verdict.omitted)
        pushLine(std::move(*verdict.omitted));
    if (verdict.keep)
        pushLine(line);
}

void HandOverHost::end(std::exception_ptr error) {
    if (std::optional<std::string> omitted = logBound_.finish())
        pushLine(std::move(*omitted));
    RunReport last = report(Kind::End);
    last.error = std::move(error);
    push(std::move(last));
}

void HandOverHost::clearLog() { push(report(Kind::ClearLog)); }
void HandOverHost::setStatus(const std::string& text) { push(report(Kind::SetStatus, text)); }
void HandOverHost::setCounter(const std::string& text) { push(report(Kind::SetCounter, text)); }
void HandOverHost::setRunProgressMaximum(std::int64_t maximum) {
    push(report(Kind::SetRunMaximum, {}, maximum));
}
void HandOverHost::setRunProgressPosition(std::int64_t position) {
    push(report(Kind::SetRunPosition, {}, position));
}
void HandOverHost::setGaugeMinimum(std::int64_t minimum) { push(report(Kind::SetGaugeMinimum, {}, minimum)); }
void HandOverHost::setGaugeMaximum(std::int64_t maximum) { push(report(Kind::SetGaugeMaximum, {}, maximum)); }
void HandOverHost::setGaugePosition(std::int64_t position) {
    push(report(Kind::SetGaugePosition, {}, position));
}
void HandOverHost::relistDestination() { push(report(Kind::RelistDestination)); }

}  // namespace qx::ui
