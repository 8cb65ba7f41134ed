// weston started, and what its clients get.
#include "weston.h"

#include <sys/stat.h>

#include <stdexcept>

#include "tools.h"

namespace testkit {
namespace {

// The socket is made inside XDG_RUNTIME_DIR, so this fixed name does not clash between instances
// that have different runtime folders.
constexpr const char* SOCKET = "vorlapine-test";

}  // namespace

// runtime_ must stay declared before process_, as members are initialised in that order and
// weston's environment is built from it.
Weston::Weston(const WorkDir& dir, const std::vector<std::string>& backend, Environment env)
    : runtime_(dir.file("runtime")),
      process_(command(dir, backend), env.set("XDG_RUNTIME_DIR", runtime_).unset("WAYLAND_DISPLAY"),
               dir.file("weston.log"))
{
    // A weston-info that exits with 0 has connected and been answered, which a mere look for the
    // socket file would not prove.
    const bool up =
        waitFor([&] { return run({"weston-info"}, clients(), seconds(5)).status == 0; }, seconds(15), milliseconds(50));
    if (!up) throw std::runtime_error("weston did not start; see weston.log");
}

Environment Weston::clients() const
{
    Environment env;
    env.unset("DISPLAY").set("XDG_RUNTIME_DIR", runtime_).set("WAYLAND_DISPLAY", SOCKET);
    return env;
}

bool Weston::hasSeat() const
{
    return run({"weston-info"}, clients()).out.find("interface: 'wl_seat'") != std::string::npos;
}

unsigned long Weston::output(const XServer& x)
{
    // Named in _NET_WM_NAME alone, which xdotool's search does not read.
    return topWindow(
        x, [](const std::string& line) { return line.find("\"Weston Compositor") != std::string::npos; }, "weston");
}

std::vector<std::string> Weston::command(const WorkDir& dir, const std::vector<std::string>& backend)
{
    // Runs while the arguments of process_ are built, so a missing tool is reported before any
    // start is tried.
    requireTools({"weston", "weston-info"});
    mkdir(dir.file("runtime").c_str(), 0700);
    std::vector<std::string> argv = {"weston", "--socket", SOCKET, "--idle-time=0", "--no-config"};
    argv.insert(argv.end(), backend.begin(), backend.end());
    return argv;
}

}  // namespace testkit
