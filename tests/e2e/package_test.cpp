// The Debian package and the install for one user, from a build of the game alone in a
// temporary folder (the package preset: Debian's flags, no tests): the package is what lintian
// and the AppStream, desktop-entry and man-page linters accept, its game is hardened, and
// unpacked with `dpkg-deb -x` it plays and closes with exit code 0. The same build installed
// into a home's ~/.local with the game in bin/ starts from its menu entry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "install_layouts.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const milliseconds BUILD_TIME = seconds(400);  // a 2-core machine, other tests running beside

Outcome runOrThrow(const std::vector<std::string>& argv, milliseconds timeout = seconds(120))
{
    const Outcome outcome = run(argv, {}, timeout);
    if (outcome.status != 0) {
        std::string command;
        for (const std::string& word : argv) command += " " + word;
        throw std::runtime_error("failed (" + std::to_string(outcome.status) + "):" + command + "\n" + outcome.out +
                                 outcome.err);
    }
    return outcome;
}

// Tag lines of one severity ("E", "W") in the output of lintian or appstreamcli.
std::string linesOf(const std::string& output, const std::string& severity)
{
    std::istringstream lines(output);
    std::string found;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(severity + ": ", 0) == 0) found += line + "\n";
    }
    return found;
}

void expectHardened(const fs::path& game)
{
    const Outcome checked = run({E2E_CMAKE, "-DREADELF=" E2E_READELF, "-DOBJDUMP=" E2E_OBJDUMP,
                                 "-DCET_NOTE=" E2E_CET_NOTE, "-DGAME=" + game.string(), "-P", E2E_HARDENING_CHECK});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        requireTools({{"lintian", "lintian"},
                      {"dpkg-deb", "dpkg"},
                      {"dpkg-shlibdeps", "dpkg-dev"},
                      {"file", "file"},
                      {"appstreamcli", "appstream"},
                      {"desktop-file-validate", "desktop-file-utils"},
                      {"mandoc", "mandoc"},
                      {"groff", "groff"}});
        build_ = std::make_unique<WorkDir>();
        const std::string jobs = std::to_string(std::clamp(std::thread::hardware_concurrency(), 2u, 6u));
        runOrThrow({E2E_CMAKE, "-S", E2E_SOURCE_DIR, "--preset", "package", "-B", build_->path()});
        runOrThrow({E2E_CMAKE, "--build", build_->path(), "-j" + jobs}, BUILD_TIME);
        runOrThrow({E2E_CPACK, "--config", build_->file("CPackConfig.cmake"), "-B", build_->path()});
        for (const auto& file : fs::directory_iterator(build_->path())) {
            if (file.path().extension() == ".deb") deb_ = file.path();
        }
        if (deb_.empty()) throw std::runtime_error("cpack made no .deb");
        root_ = build_->file("unpacked");
        runOrThrow({"dpkg-deb", "-x", deb_.string(), root_.string()});
    }
    static void TearDownTestSuite() { build_.reset(); }

    static std::unique_ptr<WorkDir> build_;
    static fs::path deb_;
    static fs::path root_;  // the package's files, unpacked
};

std::unique_ptr<WorkDir> Package::build_;
fs::path Package::deb_;
fs::path Package::root_;

TEST_F(Package, LintianFindsNoErrorAndNoWarning)
{
    const Outcome linted = run({"lintian", "--pedantic", "--display-info", deb_.string()}, {}, seconds(120));
    EXPECT_EQ(linted.status, 0) << linted.out << linted.err;
    EXPECT_EQ(linesOf(linted.out, "E") + linesOf(linted.out, "W"), "");
}

TEST_F(Package, HoldsTheGameAndItsFilesWhereDebianWantsThem)
{
    const Outcome fields =
        runOrThrow({"dpkg-deb", "--field", deb_.string(), "Package", "Version", "Section", "Depends"});
    EXPECT_NE(fields.out.find("Version: " E2E_VERSION "-1\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Section: games\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("libsdl2-2.0-0"), std::string::npos) << "no dependencies from shlibdeps: " << fields.out;

    const Install package{DEBIAN_PACKAGE, root_};
    expectInstalled(package);
    const std::string copyright = readFile(package.file("share/doc/vorlapine/copyright"));
    for (const char* field : {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
                              "License: Expat", "License: Bitstream-Vera", "Copyright: 2026 The Vorlapine authors"})
        EXPECT_NE(copyright.find(field), std::string::npos) << field;
}

// The desktop entry's linter is one of the checks of every install (expectInstalled).
TEST_F(Package, ItsMetainfoAndManualPagePassTheirLinters)
{
    const Outcome appstream = run({"appstreamcli", "validate", "--pedantic", "--no-net", "--no-color",
                                   (root_ / "usr/share/metainfo/vorlapine.metainfo.xml").string()});
    EXPECT_EQ(linesOf(appstream.out, "E"), "") << appstream.out;
    EXPECT_NE(appstream.out.find("vorlapine"), std::string::npos)
        << "validated nothing: " << appstream.out << appstream.err;

    const std::string page = (root_ / "usr/share/man/man6/vorlapine.6.gz").string();
    const Outcome mandoc = run({"mandoc", "-Tlint", "-Wall", page});
    EXPECT_EQ(mandoc.status, 0) << mandoc.out << mandoc.err;
    EXPECT_EQ(mandoc.out + mandoc.err, "");
    const Outcome groff = run({"sh", "-c", "zcat \"$0\" | groff -ww -man -Tutf8 >/dev/null", page});
    EXPECT_EQ(groff.status, 0) << groff.err;
    EXPECT_EQ(groff.err, "");
    const Outcome text = run({"mandoc", "-Tutf8", page});
    EXPECT_NE(text.out.find(E2E_VERSION), std::string::npos) << "the page does not carry the version";
}

TEST_F(Package, TheUnpackedGameIsHardenedPlaysAndClosesWithExitCodeZero)
{
    const fs::path game = root_ / "usr/games/vorlapine";
    const Outcome file = run({E2E_READELF, "-S", "-W", game.string()});
    EXPECT_EQ(file.out.find(".symtab"), std::string::npos) << "not stripped";
    expectHardened(game);
    WorkDir dir;
    expectPlaysAndCloses(dir, {game.string()}, "unpacked_game");
}

TEST_F(Package, TheSameBuildInstallsForOneUserWithTheGameOnThePathAndInTheMenu)
{
    WorkDir dir;
    // A home whose name needs quoting in the entry's Exec.
    const fs::path local = fs::path(dir.path()) / "home of a player" / ".local";
    runOrThrow({E2E_CMAKE, "-S", E2E_SOURCE_DIR, "-B", build_->path(), "-DVORLAPINE_INSTALL_GAMEDIR=bin"});
    runOrThrow({E2E_CMAKE, "--install", build_->path(), "--prefix", local.string()});
    const Install user{USER_INSTALL, local};
    expectInstalled(user);
    expectStartsFromItsEntry(dir, user);
}

}  // namespace
}  // namespace e2e
