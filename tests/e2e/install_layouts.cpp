/*
 * Checks one install on disk against what its layout promises, then takes it away or plays it. A
 * check gets an Install, derives the real paths from its folder and the promised ones from its
 * named prefix, and compares both with the files, the desktop entry and the manual page. The
 * desktop entry is parsed into keys, and its Exec value is split into the command that starts the
 * game in a private X server. The uninstall check empties the folder, so it has to come after the
 * others.
 */
#include "install_layouts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

#include "game_view.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Reads only the first 24 bytes: the signature, then the IHDR chunk with its name at 12, the width
// at 16 and the height at 20. A missing, short or foreign file gives 0 by 0, which matches no icon
// size, so the caller's comparison fails without an exception.
std::pair<int, int> pngSize(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in || !std::equal(SIGNATURE, SIGNATURE + 8, head) || std::string(head + 12, head + 16) != "IHDR")
        return {0, 0};
    // PNG stores its numbers with the high byte first: 00 00 01 00 gives 256.
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    return {be32(16), be32(20)};
}

// The Exec value that names the program at `path`: quoted when the path holds a character the
// Desktop Entry format reserves. The test's folders hold none that would need escaping too.
std::string execNaming(const std::string& path)
{
    // These characters would need escaping even inside quotes, so such a path throws here and
    // never yields a wrong expected value.
    if (path.find_first_of("\"`$\\%") != std::string::npos)
        throw std::invalid_argument("a path the check cannot quote: " + path);
    if (path.find_first_of(" \t\n'><~|&;*?#()") == std::string::npos) return path;
    return '"' + path + '"';
}

// Every file below the folder, and every link, as the manifest names them; not the folders.
std::set<std::string> filesBelow(const fs::path& folder)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // is_directory follows links, so a link to a folder would be skipped without the second
        // test.
        if (!entry.is_directory() || entry.is_symlink()) files.insert(entry.path().lexically_normal());
    }
    return files;
}

// One path to a line, so that a comparison with the empty string prints the stray paths when it
// fails.
std::string lines(const std::set<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths) text += path + "\n";
    return text;
}

// set_difference needs both ranges sorted alike, which std::set guarantees.
std::set<std::string> without(const std::set<std::string>& these, const std::set<std::string>& those)
{
    std::set<std::string> left;
    std::set_difference(these.begin(), these.end(), those.begin(), those.end(), std::inserter(left, left.end()));
    return left;
}

}  // namespace

// For the unpacked package prefix() is the folder's usr while this is /usr; with a null named
// prefix the two are the same.
fs::path Install::namedPrefix() const
{
    return layout.namedPrefix == nullptr ? prefix() : fs::path(layout.namedPrefix);
}

std::map<std::string, std::string> desktopEntry(const fs::path& path)
{
    std::ifstream in(path);
    std::map<std::string, std::string> keys;
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Another group may repeat a key such as Exec; its lines are passed over so that they
            // cannot replace the main entry's.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        // Splits at the first equals sign, so a value may hold more of them. A key given twice
        // keeps its last value.
        if (inEntry && equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

std::vector<std::string> execCommand(const std::string& exec)
{
    // Words apart at blanks; a quoted word may hold blanks, and \" \` \$ \\ for those characters.
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            // A closing quote ends the quoting but not the word: "/a b"/c is the single word /a
            // b/c. A backslash inside quotes takes the next character as it is, even a quote.
            if (c == '"')
                quoted = false;
            else
                word += c == '\\' && i + 1 < exec.size() ? exec[++i] : c;
        } else if (c == '"') {
            // The word begins at the quote itself, so an empty pair of quotes still counts as an
            // argument.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to push it.
    if (inWord) words.push_back(word);
    // Field codes (%f, %U, ...) stand for files to open: there are none.
    std::erase_if(words, [](const std::string& w) { return w.size() == 2 && w[0] == '%' && w[1] != '%'; });
    return words;
}

void expectInstalled(const Install& install)
{
    SCOPED_TRACE(std::string(install.layout.name) + " install in " + install.folder.string());
    const fs::path game = install.game();
    ASSERT_TRUE(fs::is_regular_file(game)) << game;
    EXPECT_EQ(access(game.c_str(), X_OK), 0) << game << " is not executable";
    EXPECT_FALSE(fs::exists(install.file(install.layout.otherGameDir))) << "a game folder of another layout";

    std::vector<InstalledFile> files(std::begin(INSTALLED_FILES), std::end(INSTALLED_FILES));
    if (install.layout.debianDocs) files.insert(files.end(), std::begin(DEBIAN_DOCS), std::end(DEBIAN_DOCS));
    for (const InstalledFile& file : files) {
        const fs::path path = install.file(file.path);
        EXPECT_TRUE(fs::is_regular_file(path)) << "no " << file.what << " at " << path;
    }
    for (const int size : ICON_SIZES) {
        const std::string side = std::to_string(size);
        const fs::path icon = install.file("share/icons/hicolor/" + side + "x" + side + "/apps/vorlapine.png");
        EXPECT_EQ(pngSize(icon), (std::pair<int, int>{size, size})) << "no icon of " << side << " px at " << icon;
    }

    requireTools({"desktop-file-validate"});
    const Outcome validated = run({"desktop-file-validate", install.entry().string()});
    EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
    EXPECT_EQ(validated.out + validated.err, "") << "the validator has remarks";
    // Not const, because operator[] gives a missing key an empty value, which then fails its own
    // expectation while the rest are still checked.
    auto keys = desktopEntry(install.entry());
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Vorlapine");
    EXPECT_FALSE(keys["Comment"].empty());
    EXPECT_EQ(keys["Icon"], "vorlapine");
    EXPECT_EQ(keys["Terminal"], "false");
    EXPECT_EQ(keys["Exec"], execNaming(install.namedGame().string()));
    std::vector<std::string> categories;
    std::istringstream list(keys["Categories"]);
    // Split into whole names, since a plain search for Game would also succeed inside ActionGame.
    for (std::string category; std::getline(list, category, ';');) categories.push_back(category);
    EXPECT_NE(std::find(categories.begin(), categories.end(), "Game"), categories.end());
    EXPECT_NE(std::find(categories.begin(), categories.end(), "ActionGame"), categories.end());

    requireTools({"mandoc", "man"});
    const std::string page = install.manualPage().string();
    const Outcome lint = run({"mandoc", "-Tlint", "-Wall", page});
    EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
    EXPECT_EQ(lint.out + lint.err, "") << "the linter has remarks";
    // The folder of the licences shown as it is, blanks and all, never broken or widened at any
    // width; wide enough for the whole paragraph on one line, the whole sentence.
    const std::string docs = install.namedDocs().string();
    for (const int width : {1000, 120, 100, 80, 60, 40}) {
        const Outcome shown = run({"man", "-l", page}, Environment().set("MANWIDTH", std::to_string(width)));
        EXPECT_EQ(shown.status, 0) << shown.err;
        // At narrower widths the sentence may break before the path, so only the path and its full
        // stop are required to stay together.
        const std::string wanted = (width == 1000 ? "Both licences are in " : "") + docs + ".";
        const std::size_t said = shown.out.find("Both");
        EXPECT_NE(shown.out.find(wanted), std::string::npos)
            << width << " columns: no \"" << wanted << "\" in the page; it says:\n"
            << (said == std::string::npos ? shown.out : shown.out.substr(said, shown.out.find("\n\n", said) - said));
    }
}

void expectUninstalledByItsManifest(const Install& install, const fs::path& manifest)
{
    SCOPED_TRACE(std::string(install.layout.name) + " install in " + install.folder.string());
    std::set<std::string> listed;
    std::istringstream text(readFile(manifest));
    // Both sets hold normalised paths, since they are compared as text. No links are resolved, so
    // the install's folder must be spelled as in the manifest.
    for (std::string line; std::getline(text, line);) listed.insert(fs::path(line).lexically_normal());
    ASSERT_FALSE(listed.empty()) << "no manifest at " << manifest;
    const std::set<std::string> installed = filesBelow(install.folder);
    EXPECT_EQ(lines(without(installed, listed)), "") << "installed, and not in the manifest";
    // Nothing outside the install's folder is removed.
    ASSERT_EQ(lines(without(listed, installed)), "") << "in the manifest, and not installed in the folder";

    // The manifest's path arrives as $0, so the shell needs no quoting for its blanks. Splitting
    // at newlines alone keeps a listed path with blanks whole.
    const Outcome removed = run({"sh", "-c", "xargs -d '\\n' rm -f -- < \"$0\"", manifest.string()});
    EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
    EXPECT_EQ(lines(filesBelow(install.folder)), "") << "left behind by the uninstall";
}

void expectStartsFromItsEntry(const WorkDir& dir, const Install& install)
{
    SCOPED_TRACE(std::string(install.layout.name) + " install in " + install.folder.string());
    const auto keys = desktopEntry(install.entry());
    ASSERT_TRUE(keys.count("Exec"));
    const std::vector<std::string> command = execCommand(keys.at("Exec"));
    ASSERT_FALSE(command.empty());
    // No search of the PATH: the entry names the game by its full path, whatever the prefix.
    const fs::path program = command.front();
    ASSERT_TRUE(program.is_absolute()) << program;
    ASSERT_TRUE(fs::exists(program)) << program;
    // canonical throws for a path that does not exist, hence the check before it. The entry must
    // lead to this very install, so the layout's named prefix has to be where the files really
    // are.
    EXPECT_EQ(fs::canonical(program), fs::canonical(install.game()));
    expectPlaysAndCloses(dir, command, std::string("installed_game_") + install.layout.name);
}

void expectPlaysAndCloses(const WorkDir& dir, const std::vector<std::string>& command, const std::string& picture)
{
    ASSERT_FALSE(command.empty());
    XServer x(dir);
    // Game keeps a pointer to the server, so x is declared first and destroyed last. The first
    // word is the executable and the others its arguments.
    Game game(x, dir, {std::vector<std::string>(command.begin() + 1, command.end()), command.front()});
    const unsigned long window = game.waitForWindow();
    const Image shown = x.screenshot(window);
    keepPicture(shown, picture);
    // An exact match of the player's sprite in the top left corner stands for the first frame.
    EXPECT_TRUE(compareSprite(shown, asset("player.bmp"), 0, 0).exact()) << "no first frame";
    EXPECT_EQ(readScore(shown), 0);
    x.closeWindow(window);
    const auto ended = game.waitForEnd(game.pid(), seconds(5));
    ASSERT_TRUE(ended) << "still running";
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0) << game.log();
}

}  // namespace e2e
