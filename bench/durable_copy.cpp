// The durable peer of a run that replaces older outputs: copies each file
// into a directory the way a careful program would, written to a temporary
// name, flushed to disk, then renamed over the old file. The directory
// itself is not flushed.
//   durable_copy OUTDIR FILE...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool fail(const std::string& what) {
    std::fprintf(stderr, "durable_copy: %s: %s\n", what.c_str(), std::strerror(errno));
    return false;
}

bool copyOne(const std::string& source, const std::string& outDir, std::vector<char>& buffer) {
    const char* slash = std::strrchr(source.c_str(), '/');
    const std::string name = slash ? slash + 1 : source;
    const std::string target = outDir + "/" + name;
    const std::string temporary = outDir + "/." + name + ".tmp";
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(source);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return fail(temporary);
    }
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got <= 0) {
            ok = got == 0 || fail(source);
            break;
        }
        if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) {
            ok = fail(temporary);
            break;
        }
    }
    ::close(in);
    if (ok && ::fsync(out) != 0)
        ok = fail(temporary);
    if (::close(out) != 0 && ok)
        ok = fail(temporary);
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
        ok = fail(target);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: durable_copy OUTDIR FILE...\n");
        return 2;
    }
    std::vector<char> buffer(1 << 20);
    int status = 0;
    for (int i = 2; i < argc; ++i)
        if (!copyOne(argv[i], argv[1], buffer))
            status = 1;
    return status;
}
