// What the game says when the X display or the Wayland compositor will not have it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "wayland/probe.h"
#include "x11/probe.h"

namespace {

TEST(X11ConnectFailure, NamesXcbsErrorAndTheServersReason)
{
    const std::string refused = std::string("Authorization required, but no authorization protocol specified\n\n");
    // serverWords is a std::string because the server's text may hold zero bytes, which a plain C
    // string would end at.
    struct Case {
        const char* what;
        const char* display;
        int xcbError;
        int systemError;
        std::string serverWords;
        std::string said;
    };
    // The server's own words win over the system error, as the padded reason with EAGAIN shows.
    // Words that are unprintable, empty after trimming or too long are dropped, but the message
    // still speaks of a refusal. Without any server words the system error is added, except
    // EAGAIN, which says nothing about the cause. The padded text needs its length given: 30
    // characters and two zeros make 32.
    const Case cases[] = {
        {"a refusal with the server's reason, its line breaks dropped", ":3", XCB_CONN_ERROR, 0, refused,
         "the X display :3 refused the connection: Authorization required, but no authorization protocol specified"},
        {"a reason padded with zeros", ":3", XCB_CONN_ERROR, EAGAIN,
         std::string("Invalid MIT-MAGIC-COOKIE-1 key\0\0", 32),
         "the X display :3 refused the connection: Invalid MIT-MAGIC-COOKIE-1 key"},
        {"a reason that is not printable is left out", ":3", XCB_CONN_ERROR, 0, "caf\xc3\xa9\n",
         "the X display :3 refused the connection"},
        {"a reason that is only padding is left out", ":3", XCB_CONN_ERROR, 0, std::string("\0\0\0\0", 4),
         "the X display :3 refused the connection"},
        {"a reason too long for one line is left out", ":3", XCB_CONN_ERROR, 0, std::string(300, 'x'),
         "the X display :3 refused the connection"},
        {"no server words: the system's error", ":9", XCB_CONN_ERROR, ECONNREFUSED, "",
         "cannot connect to the X display :9: " + std::string(std::strerror(ECONNREFUSED))},
        {"no server words and nothing from the system", ":9", XCB_CONN_ERROR, EAGAIN, "",
         "cannot connect to the X display :9"},
        {"a screen the display does not have", ":3.5", XCB_CONN_CLOSED_INVALID_SCREEN, 0, "",
         "the X display :3.5 has no such screen"},
        {"a name that cannot be read, shown printable", "\x01:x", XCB_CONN_CLOSED_PARSE_ERR, 0, "",
         "the X display name \"?:x\" cannot be read"},
        {"no memory", ":3", XCB_CONN_CLOSED_MEM_INSUFFICIENT, ENOMEM, "",
         "not enough memory to connect to the X display :3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // display is repeated in the message, with an unprintable byte shown as a question mark.
        EXPECT_EQ(w32::x11ConnectFailure(c.display, c.xcbError, c.systemError, c.serverWords), c.said);
    }
}

TEST(WaylandAbsence, NamesTheSocketAndWhyNoneIsThere)
{
    // A null pointer stands for an unset variable. connectError is the error of the failed
    // connection, or 0 when it was made and then broke.
    struct Case {
        const char* what;
        const char* waylandDisplay;
        const char* runtimeDir;
        int connectError;
        std::string said;
    };
    // A name that starts with a slash is the whole socket path; otherwise it is put behind the
    // runtime folder, with wayland-0 when no name is set. The folder is judged before the error:
    // with ENOENT and no folder, the message blames XDG_RUNTIME_DIR and not a missing socket. The
    // EACCES text is taken from strerror, so the test holds whatever wording the system uses.
    const Case cases[] = {
        {"no runtime folder", "wayland-1", nullptr, ENOENT,
         "no Wayland compositor at wayland-1 (XDG_RUNTIME_DIR is not set)"},
        {"an empty runtime folder", "wayland-1", "", ENOENT,
         "no Wayland compositor at wayland-1 (XDG_RUNTIME_DIR is not set)"},
        {"a relative runtime folder", "wayland-1", "run/me", ENOENT,
         "no Wayland compositor at wayland-1 (XDG_RUNTIME_DIR is not an absolute path)"},
        {"no socket there", "wayland-1", "/run/user/7", ENOENT,
         "no Wayland compositor at /run/user/7/wayland-1 (no such socket)"},
        {"a socket nobody serves", "wayland-1", "/run/user/7", ECONNREFUSED,
         "no Wayland compositor at /run/user/7/wayland-1 (nothing listens on it)"},
        {"libwayland's own default name", nullptr, "/run/user/7", ENOENT,
         "no Wayland compositor at /run/user/7/wayland-0 (no such socket)"},
        {"a path needs no runtime folder", "/tmp/compositor", nullptr, ECONNREFUSED,
         "no Wayland compositor at /tmp/compositor (nothing listens on it)"},
        {"any other error in the system's words", "wayland-1", "/run/user/7", EACCES,
         "no Wayland compositor at /run/user/7/wayland-1 (" + std::string(std::strerror(EACCES)) + ")"},
        {"connected, then cut off", "wayland-1", "/run/user/7", 0,
         "the Wayland compositor at /run/user/7/wayland-1 broke the connection"},
        {"names shown printable", "way\nland", "/run/\x7f", ENOENT,
         "no Wayland compositor at /run/?/way?land (no such socket)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w32::waylandAbsence(c.waylandDisplay, c.runtimeDir, c.connectError), c.said);
    }
}

}  // namespace
