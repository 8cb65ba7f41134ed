// The recording compositor, the sound log, the key table and the window services.
#include "doubles.h"

#include <cstdio>

#include "sound.h"
#include "timed.h"
#include "world.h"

namespace doubles {

// Shared by the doubles and the tests: keysDown is input that a test sets, and the other fields
// are output that the doubles add to.
Record record;

SpriteSize imageSize(std::int32_t imageId)
{
    switch (imageId) {
    case IDB_BACKGROUND:
    case IDB_GAME_OVER:
        return {800, 600};
    // The three poses share one size, so a change of pose does not move the front point used in
    // hit tests.
    case IDB_PLAYER:
    case IDB_PLAYER_UP:
    case IDB_PLAYER_DOWN:
        return {118, 25};
    case IDB_BULLET:
        return {11, 11};
    case IDB_ENEMY:
        return {40, 47};
    case IDB_ENEMY_HIT:
        return {39, 40};
    case IDB_BOSS:
    case IDB_BOSS_HIT:
    case IDB_BOSS_RAGE:
        return {179, 198};
    default:
        return {0, 0};
    }
}

// Returns copies, so the result stays valid after record.draws is cleared or grows.
std::vector<Draw> drawsOf(Op op)
{
    std::vector<Draw> found;
    for (const Draw& draw : record.draws) {
        if (draw.op == op) found.push_back(draw);
    }
    return found;
}

std::vector<std::int32_t> heardSounds()
{
    std::vector<std::int32_t> heard;
    for (const SoundCall& call : record.sounds) {
        if (call.heard) heard.push_back(call.id);
    }
    return heard;
}

void resetAll()
{
    // The clock goes first: it abandons sleeping threads, such as an enemy's pending respawn,
    // before the World they would write to is set back.
    vclock::reset();
    world = World{};
    resetRandom();
    record = Record{};
}

}  // namespace doubles

using doubles::Op;
using doubles::record;

namespace {

// Copies world.textBuf into the entry, so a later text that overwrites the buffer leaves this one
// intact. Format into the buffer before calling.
void recordText(std::int32_t x, std::int32_t y) { record.draws.push_back({Op::Text, 0, x, y, world.textBuf}); }

}  // namespace

void beginFrame() { record.draws.push_back({Op::BeginFrame, 0, 0, 0, {}}); }

void drawBackground(std::int32_t offset) { record.draws.push_back({Op::Background, IDB_BACKGROUND, offset, 0, {}}); }

// Nothing is painted, but the caller still gets a size to work with. An unknown ID is recorded too
// and yields 0 x 0.
SpriteSize drawSprite(std::int32_t imageId, std::int32_t x, std::int32_t y)
{
    record.draws.push_back({Op::Sprite, imageId, x, y, {}});
    return doubles::imageSize(imageId);
}

SpriteImage fetchImage(std::int32_t imageId)
{
    record.draws.push_back({Op::Fetch, imageId, 0, 0, {}});
    const SpriteSize size = doubles::imageSize(imageId);
    // The double keeps the image ID where the shell keeps the bitmap.
    return {reinterpret_cast<void*>(static_cast<std::intptr_t>(imageId)), nullptr, size.width, size.height};
}

void drawKeyed(const SpriteImage& image, std::int32_t x, std::int32_t y)
{
    // Turns the pointer back into the image ID that fetchImage stored in it, so the image must
    // come from that double.
    record.draws.push_back(
        {Op::Keyed, static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(image.bitmap)), x, y, {}});
}

// Frees nothing, since the bitmap pointer is only a number. The entry lets a test match releases
// against fetches.
void releaseImage(const SpriteImage& image)
{
    record.draws.push_back(
        {Op::Release, static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(image.bitmap)), 0, 0, {}});
}

void drawHudText(std::int32_t x, std::int32_t y, const char* format, const char* text, std::int32_t number)
{
    // The format must take the text first and then the number. snprintf cuts a text that is too
    // long for the buffer and still ends it with a zero.
    std::snprintf(world.textBuf, sizeof world.textBuf, format, text, number);
    recordText(x, y);
}

void drawHudText(std::int32_t x, std::int32_t y, const char* format, std::int32_t number)
{
    std::snprintf(world.textBuf, sizeof world.textBuf, format, number);
    recordText(x, y);
}

void drawHudText(std::int32_t x, std::int32_t y, const char* format, const char* text)
{
    std::snprintf(world.textBuf, sizeof world.textBuf, format, text);
    recordText(x, y);
}

void endFrame() { record.draws.push_back({Op::EndFrame, 0, 0, 0, {}}); }

// The mute state is read at the time of the call, so muting later does not change entries already
// logged. Muted calls are logged as well, with heard set to false.
void playSound(std::int32_t soundId) { record.sounds.push_back({soundId, !soundsMuted()}); }

bool isKeyDown(std::int32_t keyCode) { return record.keysDown.count(keyCode) != 0; }

// Only counts: no frame follows, so a test that wants one calls frameStep() itself.
void requestRepaint() { ++record.repaints; }

void relaunchSelf() { ++record.relaunches; }

// No timer runs. Ticks come only from a test calling onTimer(), and the window pointer is stored
// without being dereferenced, so null will do.
void startWindowTimer(void* window, std::uint32_t timerId, std::uint32_t periodMs)
{
    record.timers.push_back({window, timerId, periodMs});
}
