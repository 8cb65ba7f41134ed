/*
 * Turns screenshots into facts about the game by matching them against its own sprites, rendered
 * score lines and sky, and plays the few moves that scenarios share. The readers look at one
 * picture and keep no state apart from a cache of score lines. The steering steps loop over them:
 * take a screenshot, judge it, press a key, look again. A step that cannot reach its goal throws,
 * while the waiting functions report a timeout in their result.
 */
#include "game_view.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace e2e {

std::optional<PlayerView> findPlayer(const Image& picture)
{
    std::optional<PlayerView> best;
    for (const char* pose : {"player.bmp", "player_up.bmp", "player_down.bmp"}) {
        // At y = -20 only the figure's lowest five rows are in the picture.
        const auto found = findSprite(picture, asset(pose), range(-20, 690, 10), range(-20, 540, 10), 0.9, 20);
        // The poses resemble each other, so more than one may pass the 0.9 threshold; the one with
        // most equal pixels wins, and a tie keeps the earlier.
        if (found && (!best || found->overlap.equal > best->overlap.equal))
            best = PlayerView{pose, found->x, found->y, found->overlap};
    }
    return best;
}

std::optional<int> readScore(const Image& picture, int from, int to)
{
    // Rendered lines are kept across calls, since polling tests read the score often; the default
    // range needs at most 111 of them. Not locked, so for one thread only.
    static std::map<int, TextPixels> lines;
    for (int score = from; score <= to; score += 10) {
        auto it = lines.find(score);
        if (it == lines.end()) it = lines.emplace(score, hudText(scoreLine(score), 400, 10)).first;
        if (compareText(picture, it->second).exact()) return score;
    }
    return std::nullopt;
}

bool showsGameOver(const Image& picture)
{
    const Overlap overlap = compareSprite(picture, asset("game_over.bmp"), 0, 0, false);
    // The count matters too: a sprite covering just part of the picture could match exactly there.
    return overlap.compared == picture.width * picture.height && overlap.exact();
}

std::vector<Found> findEnemies(const Image& picture, const std::string& sprite, double minRatio)
{
    std::vector<Found> found;
    // At most one enemy per row, in the order of ENEMY_ROWS, not from top to bottom; a row without
    // a match adds nothing.
    for (int row : ENEMY_ROWS) {
        if (auto enemy = findSprite(picture, asset(sprite), range(-40, CLIENT_WIDTH - 1), {row}, minRatio, 40))
            found.push_back(*enemy);
    }
    return found;
}

int pixelsOffSky(const Image& picture, const std::vector<Box>& allowed, int fromX)
{
    // The sky scrolls, so its shift is read from this same picture before any pixel is judged.
    const int shift = findSkyShift(picture).first;
    int off = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = fromX; x < picture.width; ++x) {
            bool inside = false;
            for (const Box& box : allowed) inside = inside || box.contains(x, y);
            if (!inside && picture.at(x, y) != skyPixel(shift, x, y)) ++off;
        }
    }
    return off;
}

Scene::Scene(std::vector<std::string> serverArgs, Game::Options options)
    : x(dir, std::move(serverArgs)), game(x, dir, std::move(options)), window(game.waitForWindow())
{
}

std::pair<Image, bool> shootUntil(const XServer& x, unsigned long window, const std::function<bool(const Image&)>& done,
                                  milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        Image picture = x.screenshot(window);
        if (done(picture)) return {std::move(picture), true};
        // Checked after the picture is judged, so even a zero timeout tries one screenshot.
        if (Clock::now() >= deadline) return {std::move(picture), false};
    }
}

std::pair<Image, bool> Scene::shootUntil(const std::function<bool(const Image&)>& done, milliseconds timeout) const
{
    return e2e::shootUntil(x, window, done, timeout);
}

PlayerView steerIntoFirstEnemyRow(const XServer& x, unsigned long window)
{
    // The first enemy's box spans y 20..67; the player's front point is at its y + 12.
    for (int tries = 0;; ++tries) {
        const Image picture = x.screenshot(window);
        const auto player = findPlayer(picture);
        if (!player) {
            keepPicture(picture, "steer_no_player");
            throw std::runtime_error("steering: the player is not in the picture");
        }
        // Puts the front point at 22 to 52, inside the enemy's 20 to 67. At y = 0 it would be at
        // 12, above the box, hence Down.
        if (player->y >= 10 && player->y <= 40) return *player;
        if (tries == 40) throw std::runtime_error("steering: cannot reach the first enemy's row");
        // Longer than one controls tick, so that the tick sees the key down once or twice.
        const std::string key = player->y < 10 ? "Down" : "Up";
        x.keyDown(key);
        pause(milliseconds(45));
        x.keyUp(key);
        pause(milliseconds(40));
    }
}

Image reachGameOver(const Scene& scene)
{
    // Once the game is over the picture hides the player, and steering would throw.
    if (const Image picture = scene.shot(); showsGameOver(picture)) return picture;
    steerIntoFirstEnemyRow(scene.x, scene.window);
    scene.x.keyDown("Right");
    auto [picture, over] = scene.shootUntil(showsGameOver, seconds(20));
    // Released before the outcome is checked, so a failure leaves no key held down.
    scene.x.keyUp("Right");
    if (!over) {
        keepPicture(picture, "reach_game_over_failed");
        throw std::runtime_error("reachGameOver: flying right never touched the enemy");
    }
    return picture;
}

std::optional<Ended> relaunchAfterGameOver(const Scene& scene)
{
    reachGameOver(scene);
    scene.x.tap("Return");
    return scene.game.waitForEnd(scene.game.pid(), seconds(10));
}

std::optional<GameWindow> successor(const XServer& x, pid_t old, milliseconds timeout)
{
    std::optional<GameWindow> found;
    waitFor(
        [&] {
            for (const GameWindow& w : x.visibleGameWindows()) {
                // A window with pid 0 cannot be told from the old game's, so it is passed over.
                if (w.pid != old && w.pid != 0) found = w;
            }
            return found.has_value();
        },
        timeout);
    return found;
}

bool blackBeyondTheFrame(const Image& picture)
{
    constexpr int FRAME_WIDTH = 800;
    constexpr int FRAME_HEIGHT = 600;
    constexpr int MARGIN = 8;
    // Each step samples two points: one right of the frame and one below it, 808 further left and
    // no higher than row 608. So (808, 0) pairs with (0, 608). The picture must be taller than 608
    // if it is wider than 808; a narrower one passes unsampled.
    for (int y = 0; y < picture.height; y += 20)
        for (int x = FRAME_WIDTH + MARGIN; x < picture.width; x += 20)
            if (picture.at(x, y) != 0 || picture.at(x - FRAME_WIDTH - MARGIN, std::max(y, FRAME_HEIGHT + MARGIN)) != 0)
                return false;
    return true;
}

}  // namespace e2e
