/*
 * Carries the run's calls from the worker thread to the window's thread under one mutex, and
 * shares the destination folder the same way. Each push appends an event, or overwrites a trailing
 * gauge position, then asks for a wake only if none is outstanding. takeEvents hands over the
 * whole batch and clears that flag, so the next push wakes again.
 */
#include "window_run_host.h"

#include <utility>

namespace qx::ui {

WindowRunHost::WindowRunHost(std::function<void()> wake) : wake_(std::move(wake)) {}

void WindowRunHost::setDestDir(std::string destDir) {
    std::lock_guard lock(mutex_);
    destDir_ = std::move(destDir);
}

std::string WindowRunHost::destDir() {
    std::lock_guard lock(mutex_);
    return destDir_;
}

RunEventBatch WindowRunHost::takeEvents() {
    std::lock_guard lock(mutex_);
    RunEventBatch batch = std::move(pending_);
    // Reset after the move, so the queue and the flag start empty for the next batch.
    pending_ = {};
    wakeRequested_ = false;
    return batch;
}

void WindowRunHost::wakeOnceLocked(std::unique_lock<std::mutex>& lock) {
    if (wakeRequested_)
        return;
    wakeRequested_ = true;
    // The mutex is released before wake_ runs, so the callback never runs with it held.
    // wakeRequested_ is already set, so pushes made meanwhile do not wake again.
    lock.unlock();
    wake_();
}

void WindowRunHost::push(RunEvent event) {
    std::unique_lock lock(mutex_);
    auto& events = pending_.events;
    // Only adjacent positions merge. Positions 10, 20 and 30 queue as one event holding 30, but a
    // maximum between them keeps the events apart, so the order holds.
    if (event.kind == RunEvent::Kind::SetGaugePosition && !events.empty() &&
        events.back().kind == RunEvent::Kind::SetGaugePosition)
        events.back().value = event.value;
    else
        events.push_back(std::move(event));
    wakeOnceLocked(lock);
}

void WindowRunHost::clearLog() { push({RunEvent::Kind::ClearLog, {}, 0}); }
void WindowRunHost::appendLog(const std::string& line) { push({RunEvent::Kind::AppendLog, line, 0}); }
void WindowRunHost::setStatus(const std::string& text) { push({RunEvent::Kind::SetStatus, text, 0}); }
void WindowRunHost::setCounter(const std::string& text) { push({RunEvent::Kind::SetCounter, text, 0}); }

void WindowRunHost::setRunProgressMaximum(std::int64_t maximum) {
    push({RunEvent::Kind::SetRunMaximum, {}, maximum});
}
void WindowRunHost::setRunProgressPosition(std::int64_t position) {
    push({RunEvent::Kind::SetRunPosition, {}, position});
}
void WindowRunHost::setGaugeMinimum(std::int64_t minimum) {
    push({RunEvent::Kind::SetGaugeMinimum, {}, minimum});
}
void WindowRunHost::setGaugeMaximum(std::int64_t maximum) {
    push({RunEvent::Kind::SetGaugeMaximum, {}, maximum});
}
void WindowRunHost::setGaugePosition(std::int64_t position) {
    push({RunEvent::Kind::SetGaugePosition, {}, position});
}

void WindowRunHost::relistDestination() {
    std::unique_lock lock(mutex_);
    pending_.relistDestination = true;
    wakeOnceLocked(lock);
}

}  // namespace qx::ui
