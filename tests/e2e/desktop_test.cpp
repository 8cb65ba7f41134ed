// The installed game: `cmake --install` into a temporary prefix puts the game under games/ and
// its desktop entry, icons, manual page and licences under share/; the entry is valid and
// starts the installed game.
#include <gtest/gtest.h>

#include <stdexcept>

#include "install_layouts.h"

namespace e2e {
namespace {

Install install(const WorkDir& dir)
{
    const std::string prefix = dir.file("prefix");
    const Outcome installed = run({E2E_CMAKE, "--install", E2E_BUILD_DIR, "--prefix", prefix}, {}, seconds(120));
    if (installed.status != 0) throw std::runtime_error("cmake --install failed: " + installed.out + installed.err);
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

}  // namespace
}  // namespace e2e
