// sway started as nobody where we are root, and what its clients get.
#include "sway.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "tools.h"

namespace testkit {
namespace {

// The constructor prepares a runtime folder and a configuration, starts sway on the given X server
// and then polls until its Wayland socket is there and swaymsg gets an answer. The socket's name
// found on the way is what clients are given later. Run by root, the folder and the configuration
// are handed to this user id and sway is started under it through setpriv.
constexpr uid_t NOBODY = 65534;

// The Wayland socket sway made in the runtime folder (wayland-1 as a rule); empty before it has.
std::string waylandSocket(const std::string& runtime)
{
    std::string found;
    if (DIR* folder = opendir(runtime.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            // The dot rules out the lock file beside the socket, as in wayland-1.lock.
            if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) found = name;
        }
        closedir(folder);
    }
    return found;
}

}  // namespace

// command() creates the folder and the configuration while the members are being initialised, so
// both are there before the process starts.
Sway::Sway(const WorkDir& dir, const XServer& x, int width, int height)
    : runtime_(dir.file("sway-runtime")),
      process_(command(dir, width, height),
               x.environment()
                   .set("XDG_RUNTIME_DIR", runtime_)
                   .set("HOME", runtime_)
                   .set("SWAYSOCK", runtime_ + "/ipc.sock")
                   .set("WLR_BACKENDS", "x11")
                   .set("WLR_RENDERER", "pixman")
                   .set("WLR_LIBINPUT_NO_DEVICES", "1")
                   .unset("WAYLAND_DISPLAY"),
               dir.file("sway.log"))
{
    const bool up = waitFor(
        [&] {
            socket_ = waylandSocket(runtime_);
            // A socket file alone does not show that sway answers, so its version is asked for as
            // well.
            return !socket_.empty() && message({"-t", "get_version"}).status == 0;
        },
        seconds(15), milliseconds(50));
    // process_ is complete by now, so this throw destroys it and ends sway.
    if (!up) throw std::runtime_error("sway did not start; see sway.log");
}

Environment Sway::clients() const
{
    Environment env;
    // DISPLAY is taken away so that a client cannot turn to the X server instead.
    env.unset("DISPLAY").set("XDG_RUNTIME_DIR", runtime_).set("WAYLAND_DISPLAY", socket_);
    return env;
}

Outcome Sway::message(const std::vector<std::string>& args) const
{
    std::vector<std::string> argv = {"swaymsg", "-s", runtime_ + "/ipc.sock"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, {}, seconds(5));
}

unsigned long Sway::output(const XServer& x)
{
    return topWindow(
        x, [](const std::string&) { return true; }, "sway");
}

std::vector<std::string> Sway::command(const WorkDir& dir, int width, int height)
{
    requireTools({"sway", "swaymsg", "setpriv"});
    const std::string runtime = dir.file("sway-runtime");
    mkdir(runtime.c_str(), 0700);
    const std::string config = runtime + "/config";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it changes owner and sway reads it.
    std::ofstream(config) << "xwayland disable\n"
                          << "output * resolution " << width << "x" << height << "\n"
                          << "default_border none\n"
                          << "default_floating_border none\n"
                          << "for_window [app_id=\"vorlapine\"] floating enable\n";
    std::vector<std::string> argv;
    // mkdtemp gave the test's folder mode 0700; 0711 lets others pass through it without listing
    // it.
    if (geteuid() == 0) {
        // nobody reaches its runtime folder through the test's own, which it may then traverse.
        if (chown(runtime.c_str(), NOBODY, NOBODY) != 0 || chown(config.c_str(), NOBODY, NOBODY) != 0 ||
            chmod(dir.path().c_str(), 0711) != 0)
            throw std::runtime_error("cannot give sway's runtime folder to nobody");
        // setpriv replaces itself with the command that follows, so the pid we hold is sway's own.
        argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    argv.insert(argv.end(), {"sway", "-c", config});
    return argv;
}

}  // namespace testkit
