#include "output_placement.h"

#include <algorithm>
#include <cerrno>

#include "io_error.h"

namespace qx {
namespace {

constexpr std::size_t kCopyChunk = 1024 * 1024;

void copyContents(InputFile& source, OutputFile& target) {
    const Offset size = source.size();
    if (size == 0 || target.copyFrom(source, 0, size))
        return;
    for (Offset offset = 0; offset < size;) {
        const auto bytes = source.view(offset, kCopyChunk);
        if (bytes.empty())
            throw IoError::readBeyondEnd();
        target.write(bytes);
        offset += bytes.size();
    }
}

void copyAcrossFileSystems(FileSystem& fs, const std::string& temporaryPath,
                           const std::string& outputPath) {
    std::string stagingPath;
    {
        const auto source = fs.openRead(temporaryPath);
        const auto staging = fs.createUniqueNear(outputPath, stagingPath);
        try {
            copyContents(*source, *staging);
            staging->sync();
            staging->close();
            fs.rename(stagingPath, outputPath);
        } catch (...) {
            try {
                fs.remove(stagingPath);
            } catch (const IoError&) {
                // Nothing more can be done; the destination is untouched.
            }
            throw;
        }
    }
    try {
        fs.remove(temporaryPath);
    } catch (const IoError&) {
        // The map is in place; a leftover temporary file is created afresh next time.
    }
}

}  // namespace

void placeOutput(FileSystem& fs, const std::string& temporaryPath, const std::string& destDir,
                 const std::string& fileName) {
    if (!fs.isDirectory(destDir))
        fs.createDirectories(destDir);
    const std::string outputPath = destDir + fileName;
    try {
        fs.rename(temporaryPath, outputPath);
    } catch (const IoError& e) {
        if (e.kind() != IoError::Kind::System || e.code() != EXDEV)
            throw;
        copyAcrossFileSystems(fs, temporaryPath, outputPath);
    }
}

}  // namespace qx
