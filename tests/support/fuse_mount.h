#pragma once

#include <string>
#include <string_view>

#include "tests/support/scratch_directory.h"

// A FAT or exFAT file system of a test's own, as on the sticks maps travel
// on: an image file made with the file system's mkfs and mounted through FUSE
// (fusefat, exfat-fuse) on a fresh folder. Names that differ only in case are
// one file there, there are no Unix modes, and inode numbers are not kept from
// one look-up to the next. The object unmounts it and removes the image when
// it goes, also when the test fails.
//
//   if (const std::string missing = FuseMount::missing(FuseImage::exfat); !missing.empty())
//       GTEST_SKIP() << missing;
//   const FuseMount stick{FuseImage::exfat};
//   writeFile(stick / "A.map", ...);
//
// Linux only. exfat-fuse run as root mounts a block device, so the exFAT
// image is reached through a loop device, which frees itself at the unmount.
namespace qx::testing {

enum class FuseImage { exfat, fat };

// "exFAT", "FAT": for test names and messages.
std::string_view fileSystemName(FuseImage image);

class FuseMount {
public:
    // Why this machine cannot mount the image (no /dev/fuse, a tool not
    // installed, no loop device), as a sentence for a skipped test; empty
    // when it can.
    static std::string missing(FuseImage image);

    // Makes and mounts a fresh, empty file system; throws, with the tool's
    // own words, when that fails.
    explicit FuseMount(FuseImage image);
    ~FuseMount();
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    // The mounted folder, without a trailing "/".
    const std::string& path() const { return mountPoint_; }
    std::string operator/(std::string_view relative) const;

private:
    void unmount();

    ScratchDirectory holder_;  // the image and the mount point
    std::string mountPoint_;
};

}  // namespace qx::testing
