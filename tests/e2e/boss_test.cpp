// The boss: a bot shoots to exactly 1000 points; the boss arrives with its sound, waits beyond
// the right edge, slides in to x 550 under its 999999 label, and every 7 s flies into a rage
// with its angry face while the enemies rush.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_view.h"

namespace e2e {
namespace {

using Seconds = std::chrono::duration<double>;

// When the boss phase began, bracketed by the last picture before it and the first after it.
struct BossStart {
    Clock::time_point notBefore;
    Clock::time_point notAfter;
    std::size_t arrivalFrame;  // where the arrival sound starts in the disk audio

    Clock::time_point at() const { return notBefore + (notAfter - notBefore) / 2; }
};

double toSeconds(Clock::duration d) { return Seconds(d).count(); }

// Shoots until the score is exactly 1000. The player stays at (0, 0): its shots fly along the
// first enemy's row and its front point is in no enemy's row. One shot hits at most one enemy
// (the enemies' rows do not overlap), so after N presses of Space the score is at most 10 N,
// however the hits fall into frames: the bot never presses more often than the points still
// missing allow, and fires again only for shots that were lost.
BossStart reachBoss(const Scene& s)
{
    int score = 0;
    int budget = 100;
    Clock::time_point before{};
    Clock::time_point after{};
    const auto deadline = Clock::now() + seconds(90);
    for (int round = 0; score != 1010; ++round) {
        if (round == 8 || Clock::now() > deadline) {
            keepPicture(s.shot(), "boss_bot_gave_up");
            throw std::runtime_error("the bot got stuck at " + std::to_string(score) + " points");
        }
        for (int i = 0; i < budget; ++i) {
            s.x.tap("space");
            pause(milliseconds(30));
        }
        // Quiet once the score has not changed for a while: every shot has hit or flown off.
        auto changed = Clock::now();
        while (Clock::now() - changed < milliseconds(1500)) {
            const auto asked = Clock::now();
            const Image picture = s.shot();
            const auto now = readScore(picture, score, 1010);
            if (!now) {
                if (Clock::now() > deadline) {
                    keepPicture(picture, "boss_bot_unreadable_score");
                    throw std::runtime_error("the score line cannot be read");
                }
                continue;
            }
            if (*now != score) {
                score = *now;
                changed = Clock::now();
            }
            if (score == 1010) {
                after = Clock::now();
                break;
            }
            before = asked;
            // Close to the end the pictures come without a break, to date the start well.
            if (score < 980) pause(milliseconds(100));
        }
        // 1000 shows for one frame only: the boss start makes it 1010 at once.
        if (score > 1000 && score != 1010) throw std::runtime_error("the score passed 1000: " + std::to_string(score));
        budget = (1000 - score) / 10;
    }
    // The sound's first 4096 frames take about 0.2 s to reach the file.
    std::vector<std::size_t> arrivals;
    waitFor([&] { return !(arrivals = s.game.audio().starts(sound("boss_arrival.wav"), 4096)).empty(); }, seconds(3),
            milliseconds(20));
    if (arrivals.size() != 1)
        throw std::runtime_error("at 1010 points the arrival sound started " + std::to_string(arrivals.size()) +
                                 " times");
    return {before, after, arrivals.front()};
}

double since(const BossStart& start) { return toSeconds(Clock::now() - start.at()); }

struct BossView {
    std::string face;
    int x = 0;
    int y = 0;
    Overlap overlap;
};

// The boss at one of the candidate places, with the face that fits best there. Enemies drawn
// over it in a rage window hide some of its pixels.
std::optional<BossView> findBoss(const Image& picture, const std::vector<int>& xs, const std::vector<int>& ys,
                                 double minRatio = 0.6)
{
    std::optional<Found> place;
    for (const char* face : {"boss.bmp", "boss_rage.bmp"}) {
        const auto found = findSprite(picture, asset(face), xs, ys, minRatio, 200);
        if (found && (!place || found->overlap.equal > place->overlap.equal)) place = found;
    }
    if (!place) return std::nullopt;
    std::optional<BossView> best;
    for (const char* face : {"boss.bmp", "boss_rage.bmp", "boss_hit.bmp"}) {
        const Overlap overlap = compareSprite(picture, asset(face), place->x, place->y);
        if (!best || overlap.equal > best->overlap.equal) best = BossView{face, place->x, place->y, overlap};
    }
    return best;
}

TEST(Boss, ArrivesAtAThousandWaitsOffScreenAndSlidesInToX550)
{
    Scene s;
    const BossStart start = reachBoss(s);
    keepPicture(s.shot(), "boss_start");

    // Waiting at x 800: nothing to see but the sky, the player and the score line; the enemies
    // are hidden too. The boss moves after 101 frames, at most 53 a second: not before 2.09 s.
    const TextPixels line = hudText(scoreLine(1010), 400, 10);
    const std::vector<Box> shown = {{0, 0, 117, 24}, {line.left, line.top, line.right, line.bottom}};
    ASSERT_LT(toSeconds(start.notAfter - start.notBefore), 0.5) << "the start is not dated closely enough";
    while (Clock::now() < start.notAfter + milliseconds(400)) pause(milliseconds(10));
    int waiting = 0;
    for (;;) {
        const Image picture = s.shot();
        if (Clock::now() > start.notBefore + milliseconds(1800)) break;
        ++waiting;
        const int off = pixelsOffSky(picture, shown);
        if (off != 0) keepPicture(picture, "boss_waiting");
        ASSERT_EQ(off, 0) << "something besides the player and the score line at " << since(start) << " s";
    }
    EXPECT_GE(waiting, 2);

    // Sliding in, 3 px a frame, from x 800 to 550.
    std::vector<int> xs;
    double firstSeen = 0;
    const auto [arrived, in] = s.shootUntil(
        [&](const Image& p) {
            const auto boss = findBoss(p, range(550, CLIENT_WIDTH - 1), {200}, 0.6);
            if (boss) {
                if (xs.empty()) firstSeen = toSeconds(Clock::now() - start.notBefore);
                xs.push_back(boss->x);
            }
            return boss && boss->x == 550;
        },
        seconds(12));
    ASSERT_TRUE(in) << "the boss did not reach x 550";
    EXPECT_GE(firstSeen, 1.9) << "the boss moved before its 101 frames of waiting";
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_TRUE((800 - xs[i]) % 3 == 0 || xs[i] == 550) << xs[i];
        if (i > 0) {
            EXPECT_LE(xs[i], xs[i - 1]);
        }
    }

    // In full at x 550, calm, under its label: 999999 centred 90 px right of its left edge,
    // 20 px above it.
    std::optional<BossView> calm;
    double calmAt = 0;
    const auto [shown550, seen] = s.shootUntil(
        [&](const Image& p) {
            calmAt = since(start);
            calm = findBoss(p, {550}, range(30, 400), 1.0);
            return calm && calm->face == "boss.bmp" &&
                   compareText(p, hudText("999999", calm->x + 90, calm->y - 20)).exact();
        },
        seconds(15));
    keepPicture(shown550, "boss_at_550");
    ASSERT_TRUE(seen) << "never the calm boss in full at x 550 with its label";
    // Until its first wander, at 7 s, it stands where it came in.
    if (calmAt < 6.5) {
        EXPECT_EQ(calm->y, 200);
    }

    // The arrival sound played whole: nothing cut it off while the others were muted.
    while (since(start) < 4.3) pause(milliseconds(20));
    const AudioCapture audio = s.game.audio();
    EXPECT_TRUE(audio.playedWhole(sound("boss_arrival.wav"), start.arrivalFrame));
}

struct Moment {
    double at;  // seconds after the boss start
    std::optional<BossView> boss;
    std::vector<Found> enemies;
};

// Watches the boss and the enemies from `from` to `to` seconds after the start, as often as
// pictures can be had, and keeps the first picture of the rage face as `name`. The boss is
// looked for near where it was last seen first.
std::vector<Moment> watch(const Scene& s, const BossStart& start, double from, double to, const std::vector<int>& xs,
                          const std::vector<int>& ys, const std::string& name)
{
    while (since(start) < from) pause(milliseconds(10));
    std::vector<Moment> moments;
    std::optional<BossView> last;
    bool kept = false;
    while (since(start) < to) {
        const double at = since(start);
        const Image picture = s.shot();
        std::optional<BossView> boss;
        if (last) boss = findBoss(picture, range(last->x - 24, last->x + 24), range(last->y - 24, last->y + 24));
        if (!boss) boss = findBoss(picture, xs, ys);
        if (boss) last = boss;
        // Shown in the hit image since the boss start, unless a respawn came due after it.
        std::vector<Found> enemies = findEnemies(picture, "enemy_hit.bmp", 0.8);
        for (const Found& normal : findEnemies(picture, "enemy.bmp", 0.8)) {
            if (std::none_of(enemies.begin(), enemies.end(), [&](const Found& e) { return e.y == normal.y; }))
                enemies.push_back(normal);
        }
        if (!kept && boss && boss->face == "boss_rage.bmp") {
            keepPicture(picture, name);
            kept = true;
        }
        moments.push_back({at, boss, std::move(enemies)});
    }
    return moments;
}

TEST(Boss, RagesEverySevenSecondsWithItsAngryFaceWhileTheEnemiesRush)
{
    Scene s;
    const BossStart start = reachBoss(s);

    // The first window, 5 s to 7 s after the start. The boss stands at x 550 (slower machines:
    // still sliding in) until its first wander at 7 s takes it down.
    const auto first =
        watch(s, start, 4.2, 7.8, range(550, CLIENT_WIDTH - 1), range(200, 400), "boss_rage_first_window");
    ASSERT_GE(first.size(), 20u) << "too few pictures";
    int rageSeen = 0;
    int enemiesInRage = 0;
    std::vector<double> speeds;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Moment& m = first[i];
        ASSERT_TRUE(m.boss) << "no boss at " << m.at << " s";
        const bool rage = m.boss->face == "boss_rage.bmp";
        if (m.at < 4.6 || m.at > 7.4) {
            EXPECT_FALSE(rage) << "the rage face at " << m.at << " s";
        }
        if (m.at > 5.4 && m.at < 6.6) {
            EXPECT_TRUE(rage) << m.boss->face << " at " << m.at << " s";
        }
        if (!rage) {
            // Outside the window the enemies are neither drawn nor moved.
            if (m.at < 4.6 || m.at > 7.4) {
                EXPECT_TRUE(m.enemies.empty()) << "an enemy seen outside the rage window at " << m.at << " s";
            }
            continue;
        }
        ++rageSeen;
        enemiesInRage += !m.enemies.empty();
        if (i == 0 || !first[i - 1].boss || first[i - 1].boss->face != "boss_rage.bmp") continue;
        for (const Found& now : m.enemies) {
            for (const Found& before : first[i - 1].enemies) {
                const int moved = before.x - now.x;
                if (now.y != before.y || moved <= 0) continue;  // another row, or wrapped to the right edge
                EXPECT_EQ(moved % 30, 0) << "row " << now.y << " moved " << moved << " px";
                speeds.push_back(moved / (m.at - first[i - 1].at));
            }
        }
    }
    EXPECT_GE(rageSeen, 5);
    EXPECT_GE(enemiesInRage, 3) << "the enemies did not show in the rage window";
    ASSERT_GE(speeds.size(), 3u) << "too few enemy moves seen";
    std::sort(speeds.begin(), speeds.end());
    // 30 px a frame at about 53 frames a second: far above the 5 px of ordinary play.
    EXPECT_GT(speeds[speeds.size() / 2], 600.0) << "px/s";

    // The second window, 12 s to 14 s after the start; the boss wanders by then.
    const auto second = watch(s, start, 11.4, 13.6, range(100, 600), range(30, 400), "boss_rage_second_window");
    int secondRage = 0;
    for (const Moment& m : second) {
        if (!m.boss) continue;
        const bool rage = m.boss->face == "boss_rage.bmp";
        if (m.at < 11.8) {
            EXPECT_FALSE(rage) << "the rage face at " << m.at << " s";
        }
        if (m.at > 12.4) secondRage += rage;
    }
    EXPECT_GE(secondRage, 3);

    // The rage sound opens each window.
    const AudioCapture audio = s.game.audio();
    const Wave& rageSound = sound("rage.wav");
    const auto rages = audio.starts(rageSound, 4096);
    ASSERT_EQ(rages.size(), 2u);
    // Counted on the audio clock, which a busy machine may slow a little.
    EXPECT_NEAR(AudioCapture::seconds(rages[0] - start.arrivalFrame), 5.0, 0.5);
    EXPECT_NEAR(AudioCapture::seconds(rages[1] - rages[0]), 7.0, 0.5);
    EXPECT_TRUE(audio.playedWhole(rageSound, rages[0]));
}

}  // namespace
}  // namespace e2e
