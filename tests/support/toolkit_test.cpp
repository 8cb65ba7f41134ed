// The toolkit itself: a missing tool fails naming its package, processes read through pipes, run
// from a folder with an environment of their own or ended at a timeout, a preloaded library named
// without a blank, and a screenshot read from PPM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "ppm.h"
#include "processes.h"
#include "tools.h"

namespace testkit {
namespace {

// PATH, for the life of this object, an empty folder: no tool is found.
class NoToolsOnPath {
public:
    // dir_ is already made when the body runs, and PATH is put back before dir_ is removed.
    NoToolsOnPath() : saved_(std::getenv("PATH")) { setenv("PATH", dir_.path().c_str(), 1); }
    ~NoToolsOnPath() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
    WorkDir dir_;
};

// Gives the message of a std::runtime_error; any other exception goes on to the test framework.
// The text for no failure holds none of the names searched for, so the checks then fail and print
// it.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no failure";
}

TEST(Tools, AMissingToolFailsNamingItsDebianPackage)
{
    const NoToolsOnPath none;
    const std::string message = failureOf([] { requireTools({"Xvfb", "weston-info"}); });
    EXPECT_NE(message.find("Xvfb (Debian package xvfb), weston-info (Debian package weston)"), std::string::npos)
        << message;
    EXPECT_NE(message.find("scripts/deps.sh test installs them"), std::string::npos) << message;
}

TEST(Tools, AToolStartedThatIsNotInstalledFailsTheSameWay)
{
    const NoToolsOnPath none;
    // Nothing checks for the tool beforehand: posix_spawnp reports ENOENT, and spawn turns it into
    // the same message.
    const std::string message = failureOf([] { run({"xdotool", "search", "--name", "x"}); });
    EXPECT_NE(message.find("xdotool (Debian package xdotool)"), std::string::npos) << message;
}

TEST(Processes, OutputAndErrorComeThroughPipesApart)
{
    Launch launch{{"sh", "-c", "echo out; echo err >&2; exit 3"}};
    launch.pipes = true;
    Process process(launch);
    EXPECT_TRUE(process.readToEnd(seconds(10)));
    EXPECT_EQ(process.out(), "out\n");
    EXPECT_EQ(process.err(), "err\n");
    // Both pipes may end a moment before the process does, so its end is waited for separately.
    EXPECT_EQ(describe(process.waitForEnd(seconds(10))), "exit code 3");
}

TEST(Processes, AProgramStartsInItsFolderUnderItsOwnNameWithOnlyTheEnvironmentGiven)
{
    WorkDir dir;
    // With no argument after the command text, $0 is argv[0], here "given name". ${HOME-no home}
    // gives "no home" only when HOME is not set, which shows that ours was not passed on.
    Launch launch{{"given name", "-c", "pwd; echo \"$0 ${HOME-no home} $ONLY\""}};
    // Named by its path, so no PATH is needed; pwd and echo are built into the shell.
    launch.program = "/bin/sh";
    launch.directory = dir.path();
    launch.environment.inherited = false;
    launch.environment.set("ONLY", "this");
    launch.pipes = true;
    Process process(launch);
    EXPECT_TRUE(process.readToEnd(seconds(10)));
    EXPECT_EQ(process.out(), dir.path() + "\ngiven name no home this\n");
}

TEST(Processes, ARunPastItsTimeoutIsEndedWithItsGroup)
{
    // Both sleeps hold the write ends of the pipes, so reading stops at 200 ms with the status
    // still at -1. Ending only the shell would leave the sleeps running.
    const Outcome outcome = run({"sh", "-c", "sleep 30 & sleep 30"}, {}, milliseconds(200));
    EXPECT_EQ(outcome.status, -1);
    EXPECT_LT(outcome.took, seconds(10));
}

TEST(Processes, APreloadedLibraryIsNamedByAPathWithoutBlankOrColon)
{
    WorkDir dir;
    // The blanks and the colon are in the folder's name and a blank is in the file's, so both
    // parts of the path are tried.
    std::filesystem::create_directory(dir.file("a clone: here"));
    const std::string library = dir.file("a clone: here/lib odd.so");
    std::ofstream(library) << "library";
    const std::string named = preloadable(dir, library);
    EXPECT_EQ(named.find_first_of(" :"), std::string::npos) << named;
    // Reading through the link shows that it leads to the library itself.
    EXPECT_EQ(readFile(named), "library");
}

TEST(Ppm, AScreenshotIsReadPastTheCommentsOfItsHeader)
{
    // The length is given because the last byte is 0, where a plain literal would be cut to 5
    // bytes.
    const std::string pixels("\x01\x02\x03\xff\x80\x00", 6);
    const Image image = parsePpm("P6\n# import\n2 1\n255\n" + pixels);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    // The bytes 01 02 03 are red, green and blue, red in the highest place.
    EXPECT_EQ(image.at(0, 0), 0x010203u);
    EXPECT_EQ(image.at(1, 0), 0xFF8000u);
    // Two pixels need 6 bytes and only one is there.
    EXPECT_THROW(parsePpm("P6\n2 1\n255\n\x01"), std::runtime_error);   // truncated
    EXPECT_THROW(parsePpm("P3\n1 1\n255\n0 0 0"), std::runtime_error);  // not binary
}

}  // namespace
}  // namespace testkit
