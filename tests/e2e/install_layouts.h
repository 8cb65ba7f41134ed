// Where an install puts the game's files, for the tests of the installed game and of the Debian
// package: one table of install layouts, one of the files every install holds, and the checks
// that every install passes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

struct InstallLayout {
    const char* name;
    const char* prefix;        // under the folder installed into: "usr" in the unpacked package
    const char* namedPrefix;   // the prefix the desktop entry names the game by; null: where it is
    const char* gameDir;       // the game's folder under the prefix
    const char* otherGameDir;  // the game's folder in the other layouts, which this one must not make
    bool debianDocs;           // the package's copyright file and Debian changelog beside the licences
};

// `cmake --install --prefix`: the game in games/, as Debian keeps games.
inline constexpr InstallLayout PREFIX_INSTALL = {"prefix", "", nullptr, "games", "bin", false};
// The Debian package unpacked with dpkg-deb -x: the entry names /usr, where dpkg puts the files.
inline constexpr InstallLayout DEBIAN_PACKAGE = {"package", "usr", "/usr", "games", "bin", true};
// One player's ~/.local with the game in bin/ (VORLAPINE_INSTALL_GAMEDIR=bin), on that player's PATH.
inline constexpr InstallLayout USER_INSTALL = {"user", "", nullptr, "bin", "games", false};

// A file of every install, under its prefix.
struct InstalledFile {
    const char* what;
    const char* path;
};

inline constexpr InstalledFile INSTALLED_FILES[] = {
    {"desktop entry", "share/applications/vorlapine.desktop"},
    {"AppStream metainfo", "share/metainfo/vorlapine.metainfo.xml"},
    {"manual page", "share/man/man6/vorlapine.6.gz"},
    {"licence", "share/doc/vorlapine/LICENSE"},
    {"font licence", "share/doc/vorlapine/font_data.LICENSE"},
};
inline constexpr InstalledFile DEBIAN_DOCS[] = {
    {"copyright file", "share/doc/vorlapine/copyright"},
    {"Debian changelog", "share/doc/vorlapine/changelog.Debian.gz"},
};
// The sizes of the icon every install holds, as share/icons/hicolor/NxN/apps/vorlapine.png:
// those of the hicolor theme a desktop picks from.
inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// One layout installed into a folder (for the package: unpacked into it).
struct Install {
    InstallLayout layout;
    std::filesystem::path folder;

    std::filesystem::path prefix() const { return *layout.prefix == '\0' ? folder : folder / layout.prefix; }
    std::filesystem::path file(const std::string& path) const { return prefix() / path; }
    std::filesystem::path game() const { return file(layout.gameDir) / "vorlapine"; }
    std::filesystem::path entry() const { return file("share/applications/vorlapine.desktop"); }
    std::filesystem::path manualPage() const { return file("share/man/man6/vorlapine.6.gz"); }
    // Where the files will be once installed: what the desktop entry and the manual page name.
    std::filesystem::path namedPrefix() const;
    std::filesystem::path namedGame() const { return namedPrefix() / layout.gameDir / "vorlapine"; }
    std::filesystem::path namedDocs() const { return namedPrefix() / "share/doc/vorlapine"; }
};

// Every file where the layout puts it, the icon of each size that wide and high; the game
// executable, and no folder of another layout's; the desktop entry valid without remarks, with
// the keys a menu needs, naming the game where it is installed, quoted where its path needs
// quoting; the manual page clean for mandoc's linter, naming the folder of the licences where
// they are installed, blanks and all, as `man` shows it.
void expectInstalled(const Install& install);

// The README's uninstall, `xargs -d '\n' rm -f -- < build/game/install_manifest.txt`, run with the
// manifest of this install: the manifest lists every file the install put in place and nothing
// outside its folder, and once it has run no file of the install is left, only folders.
void expectUninstalledByItsManifest(const Install& install, const std::filesystem::path& manifest);

// The keys of the desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> desktopEntry(const std::filesystem::path& path);
// The command of a desktop entry's Exec value: its words unquoted, field codes (%f, %U...) left
// out; the general escapes of the format (\s, \\...) are not undone, as the game's entries have none.
std::vector<std::string> execCommand(const std::string& exec);

// Started by the command of its desktop entry, the installed game shows its first frame and
// closes with exit code 0.
void expectStartsFromItsEntry(const WorkDir& dir, const Install& install);
// The command shows the game's first frame and closes with exit code 0.
void expectPlaysAndCloses(const WorkDir& dir, const std::vector<std::string>& command, const std::string& picture);

}  // namespace e2e
