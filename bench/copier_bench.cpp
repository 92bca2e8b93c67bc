// Is the copier thread of the program's temporary file worth having? One
// map converted into a fresh file three ways, alternated, in one process:
//   thread     the program's temporary file with its copier thread: unchanged
//              spans copied inside the kernel while the pass scans on
//   same       the same temporary file with every span copied with
//              copy_file_range on the pass's own thread before it scans on
//   copy       no pass: the whole map with copy_file_range, as cp copies
// Prints the median of each in milliseconds and its ratio to copy. The
// program itself takes the thread from a map length on (posix_file_system.cpp).
//   copier_bench MAP DIRECTORY [RUNS]   (bash bench/copier.sh runs it on maps of several sizes)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/internal/posix_file_system.h"
#include "bench/quiet_pass_host.h"
#include "conversion/stream_pass.h"

namespace {

using Clock = std::chrono::steady_clock;

void copyRange(int in, int out, qx::conversion::Offset offset, qx::conversion::Offset length) {
    auto from = static_cast<off_t>(offset);
    while (length > 0) {
        const ssize_t n = ::copy_file_range(in, &from, out, nullptr, length, 0);
        if (n <= 0) {
            std::perror("copy_file_range");
            std::exit(1);
        }
        length -= static_cast<qx::conversion::Offset>(n);
    }
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: copier_bench MAP DIRECTORY [RUNS]\n");
        return 2;
    }
    const std::string map = argv[1];
    const std::string directory = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 11;
    const std::string target = directory + "/out.map";
    qx::bench::QuietHost host(false);
    const auto convertWith = [&](qx::conversion::CopierUse copier) {
        const std::shared_ptr<qx::conversion::FileSystem> fs =
            qx::conversion::makePosixFileSystem(true, copier);
        return [&, fs] {
            const auto source = fs->openRead(map);
            const auto file = fs->createPrivateTemporary(directory, target);
            (void)qx::conversion::convertStream(*source, *file, host);
            file->close();
            file->applyRights(source->rights(), qx::conversion::RightsUse::NewFile);
            file->moveTo(target, false);
        };
    };
    const auto thread = convertWith(qx::conversion::CopierUse::Always);
    const auto same = convertWith(qx::conversion::CopierUse::Never);
    const auto copy = [&] {
        const int in = ::open(map.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        copyRange(in, out, 0, static_cast<qx::conversion::Offset>(::lseek(in, 0, SEEK_END)));
        ::close(out);
        ::close(in);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"pass, copier thread", thread},
        {"pass, copies on its own thread", same},
        {"copy_file_range alone", copy}};

    std::vector<std::vector<double>> times(ways.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < ways.size(); ++i) {
            ::unlink(target.c_str());
            ::sync();  // no writeback of the run before during this one
            times[i].push_back(millisecondsOf(ways[i].second));
        }
    }
    ::unlink(target.c_str());
    const double peer = median(times.back());
    std::printf("%-34s %10s %8s\n", "into a fresh file", "median ms", "x copy");
    for (std::size_t i = 0; i < ways.size(); ++i)
        std::printf("%-34s %10.1f %8.3f\n", ways[i].first, median(times[i]), median(times[i]) / peer);
    return 0;
}
