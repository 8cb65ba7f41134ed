// The installed game: `cmake --install` into a temporary prefix puts the game under games/ and
// its desktop entry, icons, manual page and licences under share/; the entry is valid and
// starts the installed game; the README's uninstall takes every file away again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "install_layouts.h"

namespace e2e {
namespace {

// Held while one install from the build folder runs and its manifest is copied: the folder
// keeps one install_manifest.txt, which every install writes anew.
class BuildFolderLock {
public:
    BuildFolderLock() : fd_(open(E2E_BUILD_DIR "/install-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock the build folder");
    }
    ~BuildFolderLock() { close(fd_); }
    BuildFolderLock(const BuildFolderLock&) = delete;
    BuildFolderLock& operator=(const BuildFolderLock&) = delete;

private:
    int fd_;
};

// Installed into the work folder's prefix/, its manifest copied beside it as install_manifest.txt.
Install install(const WorkDir& dir)
{
    const std::string prefix = dir.file("prefix");
    const BuildFolderLock lock;
    const Outcome installed = run({E2E_CMAKE, "--install", E2E_BUILD_DIR, "--prefix", prefix}, {}, seconds(120));
    if (installed.status != 0) throw std::runtime_error("cmake --install failed: " + installed.out + installed.err);
    std::filesystem::copy_file(E2E_BUILD_DIR "/install_manifest.txt", dir.file("install_manifest.txt"));
    return {PREFIX_INSTALL, prefix};
}

TEST(Desktop, InstallPutsTheGameItsEntryAndItsIconsWhereDebianLooks)
{
    WorkDir dir;
    expectInstalled(install(dir));
}

TEST(Desktop, TheEntryStartsTheInstalledGame)
{
    WorkDir dir;
    expectStartsFromItsEntry(dir, install(dir));
}

TEST(Desktop, TheReadmesUninstallLeavesNoFileBehind)
{
    WorkDir dir;
    expectUninstalledByItsManifest(install(dir), dir.file("install_manifest.txt"));
}

}  // namespace
}  // namespace e2e
