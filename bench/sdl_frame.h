// The same frame as an SDL2 programmer would write it, under the same rule of no caching: every
// image is decoded from its embedded .bmp bytes with SDL_LoadBMP_RW at each draw, colour-keyed
// with SDL_SetColorKey and drawn with SDL_BlitSurface into an 800 x 600 XRGB8888 back surface,
// which then goes to the 784 x 561 window surface in one blit.
#pragma once
#include <cstdint>

struct SDL_Surface;

namespace bench {

// Renders the glyph surfaces of the score line and the boss label (white on the HUD blue, one
// per character of the system font) and makes the window surface. False when SDL cannot.
bool sdlFrameStart(int windowWidth, int windowHeight);

// Draws what frameStep draws for the World as it stands, in the same order, without moving
// anything. With keepBackSurface the back surface is made once and kept, which the compositor
// may not do; otherwise it is made and freed in every frame, as the compositor's back buffer.
void sdlFrame(bool keepBackSurface);

// The window surface the last sdlFrame drew into.
SDL_Surface* sdlWindowSurface();

}  // namespace bench
