// What a test reads of the game on a nested Wayland compositor's output (weston's or sway's X
// window on the test's X server): the frame as on X, where the window is, its title bar, and the
// picture at an output scale above 1.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_view.h"

namespace e2e {

// The X server's pointer brought into the compositor's window from outside it: the compositor
// follows it only once it has seen it enter (the X server starts it inside, with no entry seen).
void pointerTo(const XServer& x, int left, int top);

// Whether the picture (the client area at its corner) is the frame as the game draws it on X,
// pixel for pixel: the player, the score line and the enemies on the sky, nothing else.
bool asOnX(const Image& picture);
// The same, each difference told.
void expectTheFrameAsOnX(const Image& picture);

// The arrows fly the figure (down, between the enemies' rows at 100 and 200, then right) and
// Space fires a shot that flies right, in the pictures of the client area `shoot` takes; the
// picture of the shot kept as NAME_space.
void expectKeysFlyAndFire(const XServer& x, const std::function<Image()>& shoot, const std::string& name);

// The width x height pixels of the output from (left, top) on.
Image cut(const Image& output, int left, int top, int width, int height);

// Where the game's frame is on the output: its top row is the first with the sky's top blue
// across most of the frame; nullopt while there is none.
struct Place {
    int left, top, right;
};
std::optional<Place> framePlace(const Image& output);

// weston's desktop places a window anywhere below its 32-pixel panel, the 24-pixel title bar
// maybe under it: such a window is moved down with Super and a drag, in output pixels of that
// scale. The window's place then; a failed assertion when it cannot be moved.
Place belowWestonsPanel(const XServer& x, unsigned long output, Place place, int scale);

// What is wrong with the title bar above the frame, drawn at `scale`, in words; empty when it is
// whole: its colour across the frame's width, and the title and the three buttons drawn on it.
std::string titleBarFault(const Image& output, const Place& place, int scale);

// The picture at an output scale: nullopt unless each of its pixels is a block of scale x scale
// of one colour over the width x height at the output's corner; else that picture, one pixel a
// block.
std::optional<Image> shrunk(const Image& output, int width, int height, int scale);

}  // namespace e2e
