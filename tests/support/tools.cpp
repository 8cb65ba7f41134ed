// The tools' Debian packages (those scripts/deps.sh test installs), and the check for them.
#include "tools.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace testkit {

std::string debianPackage(const std::string& tool)
{
    // Built once, on the first call. The key is the program's name as it is run, and several
    // programs can share one package: import and convert both give imagemagick.
    static const std::map<std::string, std::string> PACKAGES = {
        {"Xvfb", "xvfb"},
        {"xdotool", "xdotool"},
        {"import", "imagemagick"},
        {"convert", "imagemagick"},
        {"xwininfo", "x11-utils"},
        {"xprop", "x11-utils"},
        {"xmessage", "x11-utils"},
        {"xrandr", "x11-xserver-utils"},
        {"xrdb", "x11-xserver-utils"},
        {"openbox", "openbox"},
        {"wmctrl", "wmctrl"},
        {"weston", "weston"},
        {"weston-info", "weston"},
        {"sway", "sway"},
        {"swaymsg", "sway"},
        {"desktop-file-validate", "desktop-file-utils"},
        {"lintian", "lintian"},
        {"appstreamcli", "appstream"},
        {"mandoc", "mandoc"},
        {"man", "man-db"},
        {"groff", "groff-base"},
        {"file", "file"},
        {"dpkg-deb", "dpkg"},
        {"dpkg-shlibdeps", "dpkg-dev"},
        {"git", "git"},
        {"prlimit", "util-linux"},
        {"setpriv", "util-linux"},
    };
    const auto found = PACKAGES.find(tool);
    // An unlisted tool is no error here: missingTools prints its own note for the empty string.
    return found == PACKAGES.end() ? std::string() : found->second;
}

bool onPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    // With PATH unset, the two usual system folders are searched instead.
    std::istringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry, as in "/usr/bin::/bin", is skipped; otherwise it would turn into a
        // search of the root folder, "/" + tool.
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string missingTools(const std::vector<std::string>& tools)
{
    std::string list;
    for (const std::string& tool : tools) {
        const std::string package = debianPackage(tool);
        // The first entry follows the colon after a space, later ones after a comma: {"Xvfb",
        // "sway"} gives " Xvfb (Debian package xvfb), sway (Debian package sway)".
        list += (list.empty() ? " " : ", ") + tool +
                (package.empty() ? " (no Debian package known to tests/support/tools.cpp)"
                                 : " (Debian package " + package + ")");
    }
    return "the tests need tools that are not installed:" + list +
           "; scripts/deps.sh test installs them (scripts/test runs it)";
}

void requireTools(const std::vector<std::string>& tools)
{
    // All missing tools are collected before the throw, so one failure names every package to
    // install.
    std::vector<std::string> missing;
    for (const std::string& tool : tools) {
        if (!onPath(tool)) missing.push_back(tool);
    }
    if (!missing.empty()) throw std::runtime_error(missingTools(missing));
}

}  // namespace testkit
