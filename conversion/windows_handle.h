#pragma once

// Holders of what Windows hands out to be closed: each closes its handle
// once, when it goes or is reset, and is moved, never copied.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <utility>

namespace qx::conversion::windows {

// One handle and the function that closes it. Windows' functions answer a
// failure with null or with INVALID_HANDLE_VALUE, each its own; neither is
// a handle to close, so the holder takes both for "none".
template <typename Closer>
class BasicHandle {
public:
    BasicHandle() noexcept = default;
    explicit BasicHandle(HANDLE handle) noexcept : handle_(handle) {}
    BasicHandle(BasicHandle&& other) noexcept : handle_(other.release()) {}
    BasicHandle& operator=(BasicHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    BasicHandle(const BasicHandle&) = delete;
    BasicHandle& operator=(const BasicHandle&) = delete;
    ~BasicHandle() { reset(); }

    HANDLE get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return isHandle(handle_); }

    // Gives the handle up without closing it.
    HANDLE release() noexcept { return std::exchange(handle_, nullptr); }

    void reset(HANDLE handle = nullptr) noexcept {
        const HANDLE old = std::exchange(handle_, handle);
        if (isHandle(old))
            Closer::close(old);
    }

    // Closes the handle now, for the callers that report a failed close;
    // the holder is empty afterwards whatever the answer.
    bool close() noexcept {
        const HANDLE old = release();
        return !isHandle(old) || Closer::close(old);
    }

    // Where a function writes a handle out (CreatePipe, DuplicateHandle):
    // whatever was held is closed first.
    HANDLE* put() noexcept {
        reset();
        return &handle_;
    }

private:
    static bool isHandle(HANDLE handle) noexcept {
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    }

    HANDLE handle_ = nullptr;
};

struct CloseKernelHandle {
    static bool close(HANDLE handle) noexcept { return CloseHandle(handle) != 0; }
};
struct CloseFind {
    static bool close(HANDLE handle) noexcept { return FindClose(handle) != 0; }
};
struct CloseChangeNotification {
    static bool close(HANDLE handle) noexcept { return FindCloseChangeNotification(handle) != 0; }
};

// Files, processes, threads, pipes, events: CloseHandle.
using UniqueHandle = BasicHandle<CloseKernelHandle>;
// A directory search from FindFirstFileW or FindFirstFileExW.
using FindHandle = BasicHandle<CloseFind>;
// A watch from FindFirstChangeNotificationW.
using ChangeNotificationHandle = BasicHandle<CloseChangeNotification>;

// Memory Windows allocated for the caller with LocalAlloc
// (FormatMessageW's buffer, CommandLineToArgvW's list).
template <typename T>
class LocalMemory {
public:
    LocalMemory() noexcept = default;
    explicit LocalMemory(T* memory) noexcept : memory_(memory) {}
    LocalMemory(LocalMemory&& other) noexcept : memory_(std::exchange(other.memory_, nullptr)) {}
    LocalMemory& operator=(LocalMemory&& other) noexcept {
        std::swap(memory_, other.memory_);
        return *this;
    }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() {
        if (memory_ != nullptr)
            LocalFree(memory_);
    }

    T* get() const noexcept { return memory_; }
    explicit operator bool() const noexcept { return memory_ != nullptr; }

    // Where a function writes its allocation out: whatever was held is
    // freed first.
    T** put() noexcept {
        if (memory_ != nullptr)
            LocalFree(std::exchange(memory_, nullptr));
        return &memory_;
    }

private:
    T* memory_ = nullptr;
};

}  // namespace qx::conversion::windows
