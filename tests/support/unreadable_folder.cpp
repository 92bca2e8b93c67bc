/*
 * Makes a folder unlistable while the object lives. The constructor sets its mode to 0111 and,
 * when the thread holds them, drops the effective capabilities that bypass read and search checks.
 * The destructor restores those rights and sets the mode to 0755.
 */
#include "tests/support/unreadable_folder.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace qx::testing {
namespace {

constexpr unsigned kReadRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The effective rights of the calling thread only.
bool setReadRights(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // With neither right in effect there is nothing to drop. False then keeps the destructor from
    // raising rights it never lowered.
    if (!on && !(data[0].effective & kReadRights))
        return false;
    data[0].effective =
        on ? data[0].effective | (data[0].permitted & kReadRights) : data[0].effective & ~kReadRights;
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

UnreadableFolder::UnreadableFolder(std::string path) : path_(std::move(path)) {
    if (::chmod(path_.c_str(), 0111) != 0)
        throw std::runtime_error("cannot take the read rights of " + path_);
    rightsDropped_ = setReadRights(false);
}

UnreadableFolder::~UnreadableFolder() {
    if (rightsDropped_)
        setReadRights(true);
    ::chmod(path_.c_str(), 0755);
}

}  // namespace qx::testing
