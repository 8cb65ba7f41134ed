// The Debian package and the install for one user, built as the README says from two copies of
// the source in two temporary folders (the package preset: Debian's flags, no tests), with
// nothing set by hand: the two packages are the same bytes, and every member carries the time
// of the last commit. The package is what lintian and the AppStream, desktop-entry and man-page
// linters accept, its game is hardened and compiled at Debian's optimisation, and unpacked with
// `dpkg-deb -x` it plays and closes with exit code 0. The same build installed into a home's
// ~/.local with the game in bin/ starts from its menu entry, and its uninstall leaves no file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "install_layouts.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const milliseconds BUILD_TIME = seconds(400);  // a 2-core machine, other tests running beside

Outcome runOrThrow(const std::vector<std::string>& argv, const Environment& env = {},
                   milliseconds timeout = seconds(120))
{
    const Outcome outcome = run(argv, env, timeout);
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

// What git says of the source; nullopt where it is no git checkout or git is missing.
std::optional<std::string> gitOfTheSource(std::vector<std::string> args)
{
    args.insert(args.begin(), {"git", "-C", E2E_SOURCE_DIR});
    try {
        const Outcome outcome = run(args);
        if (outcome.status == 0) return outcome.out;
    } catch (const std::runtime_error&) {
    }
    return std::nullopt;
}

// The source as it is now, uncommitted changes included, build folders left out, copied to a new
// folder `to`. From a git checkout the copy is a clone with its last commit and no checkout, the
// working files copied in: what a fresh clone holds once these changes are committed.
void copySource(const fs::path& to)
{
    const fs::path from = E2E_SOURCE_DIR;
    const auto listed = gitOfTheSource({"ls-files", "-z", "--cached", "--others", "--exclude-standard"});
    if (!listed) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from)) {
            const std::string name = entry.path().filename();
            if (name.rfind("build", 0) == 0) continue;  // the build folders (/build*/ of .gitignore)
            fs::copy(entry.path(), to / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        }
        return;
    }
    runOrThrow({"git", "clone", "--quiet", "--shared", "--no-checkout", from.string(), to.string()});
    std::istringstream names(*listed);
    for (std::string name; std::getline(names, name, '\0');) {
        if (!fs::exists(fs::symlink_status(from / name))) continue;  // deleted, not yet committed
        fs::create_directories((to / name).parent_path());
        fs::copy(from / name, to / name, fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
    }
}

// The time the package's members carry: the last commit's, or noon UTC of the release date
// where the source is no git checkout.
long long sourceDate()
{
    if (const auto time = gitOfTheSource({"log", "-1", "--format=%ct"})) return std::stoll(*time);
    std::tm day = {};
    std::istringstream(E2E_RELEASE_DATE) >> std::get_time(&day, "%Y-%m-%d");
    day.tm_hour = 12;
    return timegm(&day);
}

// Configured, built and packed as the README says, in `build` (empty: the preset's folder, the
// source's build/package), with no SOURCE_DATE_EPOCH of ours: the .deb made.
fs::path buildPackage(const fs::path& source, const fs::path& build)
{
    const Environment nothingByHand = Environment().unset("SOURCE_DATE_EPOCH");
    const std::string jobs = std::to_string(std::clamp(std::thread::hardware_concurrency(), 2u, 6u));
    std::vector<std::string> configure = {E2E_CMAKE, "-S", source.string(), "--preset", "package"};
    if (!build.empty()) configure.insert(configure.end(), {"-B", build.string()});
    runOrThrow(configure, nothingByHand);
    const fs::path folder = build.empty() ? source / "build/package" : build;
    runOrThrow({E2E_CMAKE, "--build", folder.string(), "-j" + jobs}, nothingByHand, BUILD_TIME);
    runOrThrow({E2E_CPACK, "--config", (folder / "CPackConfig.cmake").string(), "-B", folder.string()}, nothingByHand);
    fs::path deb;
    for (const auto& file : fs::directory_iterator(folder)) {
        if (file.path().extension() == ".deb") deb = file.path();
    }
    if (deb.empty()) throw std::runtime_error("cpack made no .deb in " + folder.string());
    return deb;
}

// A member of an ar archive (the outer layer of a .deb).
struct ArMember {
    std::string name;
    long long time = 0;
    std::size_t offset = 0;  // of its contents in the archive
    std::string contents;
};

std::vector<ArMember> arMembers(const std::string& archive)
{
    if (archive.rfind("!<arch>\n", 0) != 0) throw std::runtime_error("not an ar archive");
    std::vector<ArMember> members;
    // Headers of 60 bytes: name (16), time (12), owner (6), group (6), mode (8), size (10), "`\n".
    for (std::size_t at = 8; at + 60 <= archive.size();) {
        ArMember member;
        member.name = archive.substr(at, 16);
        member.name.erase(member.name.find_last_not_of(" /") + 1);
        member.time = std::stoll(archive.substr(at + 16, 12));
        const std::size_t size = std::stoull(archive.substr(at + 48, 10));
        member.offset = at + 60;
        member.contents = archive.substr(member.offset, size);
        members.push_back(member);
        at = member.offset + size + size % 2;
    }
    return members;
}

// The name and time of every header of a tar archive, extended headers included.
std::vector<std::pair<std::string, long long>> tarTimes(const std::string& tar)
{
    std::vector<std::pair<std::string, long long>> times;
    for (std::size_t at = 0; at + 512 <= tar.size() && tar[at] != '\0';) {
        const std::string name(tar.data() + at, strnlen(tar.data() + at, 100));
        const std::size_t size = std::stoull(tar.substr(at + 124, 12), nullptr, 8);
        times.emplace_back(name, std::stoll(tar.substr(at + 136, 12), nullptr, 8));
        at += 512 + (size + 511) / 512 * 512;
    }
    return times;
}

// The last -O option of a command line or a list of flags.
std::string lastOptimisation(const std::string& flags)
{
    std::istringstream words(flags);
    std::string last;
    for (std::string word; words >> word;) {
        if (word.rfind("-O", 0) == 0) last = word;
    }
    return last;
}

class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        requireTools({"lintian", "dpkg-deb", "dpkg-shlibdeps", "file", "appstreamcli", "desktop-file-validate",
                      "mandoc", "groff"});
        work_ = std::make_unique<WorkDir>();
        // Folders of different names and lengths; the second source folder's name holds a blank,
        // and its build folder lies outside it.
        source_ = fs::path(work_->path()) / "clone";
        const fs::path otherSource = fs::path(work_->path()) / "another clone";
        copySource(source_);
        copySource(otherSource);
        deb_ = buildPackage(source_, {});
        build_ = deb_.parent_path();
        otherDeb_ = buildPackage(otherSource, fs::path(work_->path()) / "elsewhere" / "build");
        root_ = build_ / "unpacked";
        runOrThrow({"dpkg-deb", "-x", deb_.string(), root_.string()});
    }
    static void TearDownTestSuite() { work_.reset(); }

    static std::unique_ptr<WorkDir> work_;
    static fs::path source_;    // the first copy of the source
    static fs::path build_;     // its build folder, where the README's commands build
    static fs::path deb_;       // the package made there
    static fs::path otherDeb_;  // the package of the second copy
    static fs::path root_;      // the package's files, unpacked
};

std::unique_ptr<WorkDir> Package::work_;
fs::path Package::source_;
fs::path Package::build_;
fs::path Package::deb_;
fs::path Package::otherDeb_;
fs::path Package::root_;

TEST_F(Package, TwoBuildsInTwoFoldersGiveTheSameBytes)
{
    const std::string first = readFile(deb_);
    const std::string second = readFile(otherDeb_);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), second.size());
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first - first.begin();
    std::string where = "the archive's signature";
    for (const ArMember& member : arMembers(first)) {
        const auto at = static_cast<std::size_t>(differ);
        if (at + 60 >= member.offset) where = (at < member.offset ? "the header of " : "") + member.name;
    }
    EXPECT_TRUE(first == second) << deb_ << " and " << otherDeb_ << " differ first at byte " << differ << ", in "
                                 << where;
}

TEST_F(Package, EveryMemberCarriesTheTimeOfTheLastCommit)
{
    const long long date = sourceDate();
    const std::vector<ArMember> members = arMembers(readFile(deb_));
    ASSERT_EQ(members.size(), 3u);
    for (const ArMember& member : members) EXPECT_EQ(member.time, date) << member.name;
    // The gzip header's own time: none (0), or the same.
    const auto control = std::find_if(members.begin(), members.end(),
                                      [](const ArMember& member) { return member.name == "control.tar.gz"; });
    ASSERT_NE(control, members.end());
    ASSERT_GE(control->contents.size(), 8u);
    long long gzipTime = 0;
    for (int i = 7; i >= 4; --i) gzipTime = gzipTime * 256 + static_cast<unsigned char>(control->contents[i]);
    EXPECT_TRUE(gzipTime == 0 || gzipTime == date) << gzipTime;

    for (const char* part : {"--ctrl-tarfile", "--fsys-tarfile"}) {
        const auto times = tarTimes(runOrThrow({"dpkg-deb", part, deb_.string()}).out);
        EXPECT_GT(times.size(), 1u) << part;
        for (const auto& [name, time] : times) EXPECT_EQ(time, date) << part << " " << name;
    }
}

// Debian's -O is the last of every C and C++ compile, not the -O3 of CMake's Release type.
TEST_F(Package, CompilesWithTheOptimisationOfDebiansFlags)
{
    const std::string debian = lastOptimisation(runOrThrow({"dpkg-buildflags", "--get", "CXXFLAGS"}).out);
    ASSERT_FALSE(debian.empty());
    std::istringstream lines(readFile((build_ / "compile_commands.json").string()));
    std::string command;
    int compiles = 0;
    std::vector<std::string> others;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"command\": ") != std::string::npos) command = line;
        const std::size_t file = line.find("\"file\": ");
        if (file == std::string::npos) continue;
        const std::string extension = fs::path(line.substr(file + 9, line.rfind('"') - file - 9)).extension();
        if (extension != ".cpp" && extension != ".c") continue;
        ++compiles;
        if (lastOptimisation(command) != debian) others.push_back(command);
    }
    EXPECT_GT(compiles, 20) << "the compile commands were not read";
    EXPECT_EQ(others.size(), 0u) << "compiles not at Debian's " << debian << ", the first:\n"
                                 << (others.empty() ? "" : others.front());
}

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

// A home whose name needs quoting in the entry's Exec and in the manual page, its prefix given
// when configuring, as the README says, or only when installing; the README's uninstall after each.
TEST_F(Package, TheSameBuildInstallsForOneUserWithTheGameOnThePathAndInTheMenu)
{
    for (const bool atConfigure : {true, false}) {
        SCOPED_TRACE(atConfigure ? "prefix given when configuring" : "prefix given when installing");
        WorkDir dir;
        const fs::path local = fs::path(dir.path()) / "home of a player" / ".local";
        std::vector<std::string> configure = {
            E2E_CMAKE, "-S", source_.string(), "-B", build_.string(), "-DVORLAPINE_INSTALL_GAMEDIR=bin"};
        std::vector<std::string> install = {E2E_CMAKE, "--install", build_.string()};
        if (atConfigure)
            configure.insert(configure.end(), {"--install-prefix", local.string()});
        else
            install.insert(install.end(), {"--prefix", local.string()});
        runOrThrow(configure);
        runOrThrow(install);
        const Install user{USER_INSTALL, local};
        expectInstalled(user);
        expectStartsFromItsEntry(dir, user);
        expectUninstalledByItsManifest(user, build_ / "install_manifest.txt");
    }
}

}  // namespace
}  // namespace e2e
