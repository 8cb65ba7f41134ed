// The installed game: `cmake --install` into a temporary prefix puts the game under games/ and
// its desktop entry and icons under share/; the entry is valid and starts the installed game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "game_view.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string install(const WorkDir& dir)
{
    const std::string prefix = dir.file("prefix");
    const Outcome installed = run({E2E_CMAKE, "--install", E2E_BUILD_DIR, "--prefix", prefix}, {}, seconds(120));
    if (installed.status != 0) throw std::runtime_error("cmake --install failed: " + installed.out + installed.err);
    return prefix;
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> desktopEntry(const fs::path& path)
{
    std::ifstream in(path);
    std::map<std::string, std::string> keys;
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inEntry && equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

std::pair<int, int> pngSize(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in || !std::equal(SIGNATURE, SIGNATURE + 8, head) || std::string(head + 12, head + 16) != "IHDR") return {0, 0};
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    return {be32(16), be32(20)};
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    std::string word;
    while (in >> word) result.push_back(word);
    return result;
}

TEST(Desktop, InstallPutsTheGameItsEntryAndItsIconsWhereDebianLooks)
{
    WorkDir dir;
    const fs::path prefix = install(dir);
    const fs::path game = prefix / "games" / "vorlapine";
    ASSERT_TRUE(fs::is_regular_file(game));
    EXPECT_EQ(access(game.c_str(), X_OK), 0) << "not executable";
    EXPECT_FALSE(fs::exists(prefix / "bin" / "vorlapine"));

    const fs::path entry = prefix / "share" / "applications" / "vorlapine.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    requireTools({{"desktop-file-validate", "desktop-file-utils"}});
    const Outcome validated = run({"desktop-file-validate", entry.string()});
    EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
    EXPECT_EQ(validated.out + validated.err, "") << "the validator has remarks";

    auto keys = desktopEntry(entry);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Vorlapine");
    EXPECT_FALSE(keys["Comment"].empty());
    EXPECT_EQ(keys["Icon"], "vorlapine");
    EXPECT_EQ(keys["Terminal"], "false");
    EXPECT_FALSE(keys["Exec"].empty());
    std::vector<std::string> categories;
    std::istringstream list(keys["Categories"]);
    for (std::string category; std::getline(list, category, ';');) categories.push_back(category);
    EXPECT_NE(std::find(categories.begin(), categories.end(), "Game"), categories.end());
    EXPECT_NE(std::find(categories.begin(), categories.end(), "ActionGame"), categories.end());

    for (int size : {64, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = prefix / "share" / "icons" / "hicolor" / folder / "apps" / "vorlapine.png";
        ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
        EXPECT_EQ(pngSize(icon), (std::pair<int, int>{size, size})) << icon;
    }
}

TEST(Desktop, TheEntryStartsTheInstalledGame)
{
    WorkDir dir;
    const fs::path prefix = install(dir);
    const auto keys = desktopEntry(prefix / "share" / "applications" / "vorlapine.desktop");
    ASSERT_TRUE(keys.count("Exec"));
    std::vector<std::string> command;
    for (const std::string& word : words(keys.at("Exec"))) {
        // Field codes (%f, %U, ...) stand for files to open: there are none.
        if (word.size() != 2 || word[0] != '%') command.push_back(word);
    }
    ASSERT_FALSE(command.empty());

    // As a desktop session of Debian would: games/ on the PATH.
    fs::path program = command.front();
    if (program.is_relative()) {
        const char* path = std::getenv("PATH");
        std::istringstream dirs((prefix / "games").string() + ":" + (path == nullptr ? "/usr/bin:/bin" : path));
        for (std::string folder; std::getline(dirs, folder, ':');) {
            if (access((fs::path(folder) / program).c_str(), X_OK) == 0) {
                program = fs::path(folder) / program;
                break;
            }
        }
    }
    ASSERT_TRUE(program.is_absolute()) << command.front() << " is not on the PATH";
    EXPECT_EQ(fs::canonical(program), fs::canonical(prefix / "games" / "vorlapine"));

    XServer x(dir);
    Game game(x, dir, {std::vector<std::string>(command.begin() + 1, command.end()), program.string()});
    const unsigned long window = game.waitForWindow();
    const Image picture = x.screenshot(window);
    keepPicture(picture, "installed_game");
    EXPECT_TRUE(compareSprite(picture, asset("player.bmp"), 0, 0).exact());
    EXPECT_EQ(readScore(picture), 0);
    x.closeWindow(window);
    const auto ended = game.waitForEnd(game.pid(), seconds(5));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
}

}  // namespace
}  // namespace e2e
