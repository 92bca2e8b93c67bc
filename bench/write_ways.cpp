// Ways of writing a scanned copy of one long map, outside the program, to see
// what the temporary file's writer could do (bash bench/write_ways.sh runs them
// alternated with cp and qx2qx1). Each way reads the map, scans every byte as
// the pass's fast loop does and writes all of it into a new file:
//   cfr        no scan: one copy_file_range of the whole map, as cp copies
//   cfr-scan   one thread: 256 KiB preads, scanned, each copied with copy_file_range
//   copier     256 KiB preads, scanned; a second thread copies the scanned bytes
//              with copy_file_range, a MiB or more a call (the program's copier before the ring)
//   write      one thread: 256 KiB preads, scanned, each written from the buffer
//   ring       a ring of N buffers of 256 KiB: the scan preads into a free one and
//              hands it to a writer thread, which writes it and gives it back
//   mmap       one thread: the map mapped, scanned and written from the mapping
//   write_ways WAY MAP NEW-FILE [N]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "conversion/internal/attempt_search.h"
#include "conversion/internal/read_buffer.h"

namespace {

constexpr std::size_t kWindow = 256 * 1024;

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

// What the pass's fast loop does on most bytes: looks for the next 02 that
// may begin a signature.
std::size_t scan(const std::uint8_t* p, std::size_t length) {
    std::size_t found = 0;
    const std::uint8_t* const end = p + length;
    while (const std::uint8_t* at = qx::conversion::findTellingAttempt(p, end)) {
        ++found;
        p = at + 2;
    }
    return found;
}

void readAll(int fd, std::uint8_t* into, std::size_t length, std::size_t at) {
    for (std::size_t got = 0; got < length;) {
        const ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(at + got));
        if (n <= 0)
            fail("pread");
        got += static_cast<std::size_t>(n);
    }
}

void writeAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n <= 0)
            fail("write");
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

void copyAll(int in, int out, std::size_t at, std::size_t length) {
    auto from = static_cast<off_t>(at);
    while (length > 0) {
        const ssize_t n = ::copy_file_range(in, &from, out, nullptr, length, 0);
        if (n <= 0)
            fail("copy_file_range");
        length -= static_cast<std::size_t>(n);
    }
}

// Window numbers handed from one thread to the other.
class Handover {
public:
    void put(int window) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(window);
        }
        ready_.notify_one();
    }
    int take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty(); });
        const int window = queue_.front();
        queue_.pop_front();
        return window;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<int> queue_;
};

std::size_t ring(int in, int out, std::size_t size, int buffers) {
    std::vector<std::unique_ptr<std::uint8_t[]>> ring;
    Handover full;
    Handover empty;
    for (int i = 0; i < buffers; ++i) {
        ring.push_back(qx::conversion::newReadBuffer(kWindow));
        empty.put(i);
    }
    std::vector<std::size_t> lengths(ring.size());
    std::thread writer([&] {
        for (int i; (i = full.take()) >= 0; empty.put(i))
            writeAll(out, ring[i].get(), lengths[i]);
    });
    std::size_t found = 0;
    for (std::size_t at = 0; at < size; at += kWindow) {
        const int i = empty.take();
        lengths[i] = std::min(kWindow, size - at);
        readAll(in, ring[i].get(), lengths[i], at);
        found += scan(ring[i].get(), lengths[i]);
        full.put(i);
    }
    full.put(-1);
    writer.join();
    return found;
}

std::size_t copier(int in, int out, std::size_t size) {
    const auto buffer = qx::conversion::newReadBuffer(kWindow);
    std::mutex mutex;
    std::condition_variable scanned;
    std::size_t scannedTo = 0;
    bool done = false;
    std::thread copier([&] {
        std::size_t copiedTo = 0;
        for (;;) {
            std::unique_lock lock(mutex);
            scanned.wait(lock, [&] { return scannedTo - copiedTo >= 1024 * 1024 || done; });
            const std::size_t to = scannedTo;
            lock.unlock();
            if (to == copiedTo)
                return;
            copyAll(in, out, copiedTo, to - copiedTo);
            copiedTo = to;
        }
    });
    std::size_t found = 0;
    for (std::size_t at = 0; at < size; at += kWindow) {
        const std::size_t length = std::min(kWindow, size - at);
        readAll(in, buffer.get(), length, at);
        found += scan(buffer.get(), length);
        {
            std::lock_guard lock(mutex);
            scannedTo = at + length;
        }
        scanned.notify_one();
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    scanned.notify_one();
    copier.join();
    return found;
}

// One thread, window by window: `write` from the buffer or copy inside the kernel.
std::size_t oneThread(int in, int out, std::size_t size, bool write) {
    const auto buffer = qx::conversion::newReadBuffer(kWindow);
    std::size_t found = 0;
    for (std::size_t at = 0; at < size; at += kWindow) {
        const std::size_t length = std::min(kWindow, size - at);
        readAll(in, buffer.get(), length, at);
        found += scan(buffer.get(), length);
        if (write)
            writeAll(out, buffer.get(), length);
        else
            copyAll(in, out, at, length);
    }
    return found;
}

std::size_t mapped(int in, int out, std::size_t size) {
    auto* map = static_cast<const std::uint8_t*>(::mmap(nullptr, size, PROT_READ, MAP_SHARED, in, 0));
    if (map == MAP_FAILED)
        fail("mmap");
    ::madvise(const_cast<std::uint8_t*>(map), size, MADV_SEQUENTIAL);
    std::size_t found = 0;
    for (std::size_t at = 0; at < size; at += kWindow) {
        const std::size_t length = std::min(kWindow, size - at);
        found += scan(map + at, length);
        writeAll(out, map + at, length);
    }
    ::munmap(const_cast<std::uint8_t*>(map), size);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: write_ways cfr|cfr-scan|copier|write|ring|mmap MAP NEW-FILE [BUFFERS]\n");
        return 2;
    }
    const std::string way = argv[1];
    const int in = ::open(argv[2], O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(argv[2]);
    struct stat st {};
    ::fstat(in, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    const int out = ::open(argv[3], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0)
        fail(argv[3]);
    std::size_t found = 0;
    if (way == "cfr")
        copyAll(in, out, 0, size);
    else if (way == "cfr-scan")
        found = oneThread(in, out, size, false);
    else if (way == "copier")
        found = copier(in, out, size);
    else if (way == "write")
        found = oneThread(in, out, size, true);
    else if (way == "ring")
        found = ring(in, out, size, argc > 4 ? std::max(1, std::atoi(argv[4])) : 4);
    else if (way == "mmap")
        found = mapped(in, out, size);
    else
        return 2;
    if (::close(out) != 0)
        fail("close");
    // What the scan found, so that it is not optimised away.
    return found == static_cast<std::size_t>(-1) ? 1 : 0;
}
