/*
 * Forwards each call of conversion::FileSystem unchanged to a referenced file system, returning
 * its results and letting its exceptions pass. A test file system derives from it, overrides the
 * calls it wants to fake or observe, and uses real() to reach the underlying system for whatever
 * it still delegates. The referenced system is not owned and must outlive this object.
 */
#pragma once

#include "conversion/file_system.h"

namespace qx::testing {

// A file system that hands every call to a real one. Test file systems
// derive from it and override only the calls they change.
class PassThroughFileSystem : public conversion::FileSystem {
public:
    // Only the reference is stored; no call is made until a method is used.
    explicit PassThroughFileSystem(FileSystem& real) : real_(real) {}

    std::unique_ptr<conversion::InputFile> openRead(const std::string& path) override {
        return real_.openRead(path);
    }
    std::unique_ptr<conversion::TemporaryFile> createPrivateTemporary(const std::string& directory,
                                                                      const std::string& forPath) override {
        return real_.createPrivateTemporary(directory, forPath);
    }
    std::unique_ptr<conversion::TemporaryFile> openSharedTemporary(
        const std::string& path, const conversion::InputFile& source) override {
        return real_.openSharedTemporary(path, source);
    }
    std::optional<conversion::FileRights> rightsOf(const std::string& path) override {
        return real_.rightsOf(path);
    }
    std::optional<conversion::FileIdentity> identityAt(const std::string& path) override {
        return real_.identityAt(path);
    }
    conversion::NameRule nameRuleOf(const std::string& directory) override {
        return real_.nameRuleOf(directory);
    }
    std::size_t longestNameIn(const std::string& directory) override {
        return real_.longestNameIn(directory);
    }
    bool isDirectory(const std::string& path) override { return real_.isDirectory(path); }
    void createDirectories(const std::string& path) override { real_.createDirectories(path); }
    void syncDirectory(const std::string& path) override { real_.syncDirectory(path); }
    std::vector<std::string> namesIn(const std::string& directory) override {
        return real_.namesIn(directory);
    }
    void removeLeftovers(const std::string& directory) override { real_.removeLeftovers(directory); }
    conversion::KeptBackup keepBackup(const std::string& path, const std::string& backupPath,
                                      bool replaceExisting) override {
        return real_.keepBackup(path, backupPath, replaceExisting);
    }
    void renameBackup(const std::string& path, const std::string& backupPath) override {
        real_.renameBackup(path, backupPath);
    }
    // The forwarding keeps the interface's noexcept, so an exception from the real call here would
    // end the program through std::terminate.
    void dropBackup(const std::string& path, const conversion::KeptBackup& backup) noexcept override {
        real_.dropBackup(path, backup);
    }
    void releaseBackup(const conversion::KeptBackup& backup) noexcept override {
        real_.releaseBackup(backup);
    }

protected:
    // Lets an overriding method do its own check or change and then hand the call to the
    // underlying system.
    conversion::FileSystem& real() { return real_; }

private:
    conversion::FileSystem& real_;
};

}  // namespace qx::testing
