// Whether a window on Wayland is seen, from the compositor's frame callbacks, on a virtual clock:
// the steps of one window's watch, and the game's paints against compositors of several kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wayland/frames.h"

namespace {

using w32::FrameWatch;

enum class Did { commit, answer, look };

struct Step {
    std::uint64_t at;
    Did did;
    bool result;  // commit: a callback asked for; answer: seen again; look: from now on hidden
};

TEST(FrameWatch, StepByStep)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one callback at a time: a commit while one is outstanding asks nothing",
         {{0, Did::commit, true}, {19, Did::commit, false}, {25, Did::answer, false}, {38, Did::commit, true}}},
        {"unanswered for 120 ms is not yet hidden, beyond it is",
         {{0, Did::commit, true}, {120, Did::look, false}, {121, Did::look, true}}},
        {"the wait counts from the commit that asked, not from later ones",
         {{0, Did::commit, true}, {100, Did::commit, false}, {121, Did::look, true}}},
        {"hidden is told once", {{0, Did::commit, true}, {200, Did::look, true}, {400, Did::look, false}}},
        {"the answer after hidden: seen again, and the next commit asks anew",
         {{0, Did::commit, true},
          {200, Did::look, true},
          {2000, Did::answer, true},
          {2001, Did::look, false},
          {2019, Did::commit, true},
          {2030, Did::answer, false}}},
        {"nothing asked (the game paints nothing): never hidden", {{0, Did::look, false}, {5000, Did::look, false}}},
        {"answered in time, then a long quiet without commits: not hidden",
         {{0, Did::commit, true}, {16, Did::answer, false}, {5000, Did::look, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameWatch watch = {};
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.at);
            bool result = false;
            switch (step.did) {
            case Did::commit:
                result = w32::askForFrame(&watch, step.at);
                break;
            case Did::answer:
                result = w32::frameAsked(&watch);
                break;
            case Did::look:
                result = w32::noticeHidden(&watch, step.at);
                break;
            }
            EXPECT_EQ(result, step.result);
        }
    }
}

// The game paints every 19 ms unless its window is taken for hidden, and looks after each pump
// (every millisecond here); the compositor answers an asked frame at its next refresh, except
// while it withholds its answers.
struct Timeline {
    int paints = 0;
    int hides = 0;
    int seenAgain = 0;
    std::uint64_t hiddenAt = 0;
    std::uint64_t seenAt = 0;
};

Timeline play(std::uint64_t refreshMs, std::uint64_t withheldFrom, std::uint64_t withheldTo, std::uint64_t endMs)
{
    Timeline run;
    FrameWatch watch = {};
    bool hidden = false;
    std::uint64_t nextPaint = 0;
    for (std::uint64_t now = 0; now < endMs; ++now) {
        const bool withheld = now >= withheldFrom && now < withheldTo;
        if (watch.asked && !withheld && now % refreshMs == 0 && now > watch.askedAt && w32::frameAsked(&watch)) {
            hidden = false;
            ++run.seenAgain;
            run.seenAt = now;
            nextPaint = now;  // restored: the whole window is invalid at once
        }
        if (now >= nextPaint) {
            if (!hidden) {
                ++run.paints;
                w32::askForFrame(&watch, now);
                nextPaint = now + 19;
            }
        }
        if (w32::noticeHidden(&watch, now)) {
            hidden = true;
            ++run.hides;
            run.hiddenAt = now;
        }
    }
    return run;
}

TEST(FrameWatch, TheGamesPaceAgainstTheCompositors)
{
    // A compositor refreshing at 60, 30 or 10 Hz neither hides the game nor changes its pace.
    for (const std::uint64_t refresh : {16u, 33u, 100u}) {
        SCOPED_TRACE(refresh);
        const Timeline run = play(refresh, 0, 0, 10000);
        EXPECT_EQ(run.hides, 0);
        EXPECT_EQ(run.paints, (10000 + 18) / 19);
    }
    // One that stops answering for 2 s: hidden soon after, no paint until it answers again.
    const Timeline run = play(16, 1000, 3000, 5000);
    EXPECT_EQ(run.hides, 1);
    EXPECT_GT(run.hiddenAt, 1000u + w32::WAYLAND_HIDDEN_AFTER_MS - 19);
    EXPECT_LE(run.hiddenAt, 1000u + 19 + w32::WAYLAND_HIDDEN_AFTER_MS + 1);
    EXPECT_EQ(run.seenAgain, 1);
    EXPECT_GE(run.seenAt, 3000u);
    EXPECT_LT(run.seenAt, 3000u + 16);
    // The paints of 5 s, less the ~1.85 s the window was hidden.
    const int hiddenPaints = static_cast<int>((run.seenAt - run.hiddenAt) / 19);
    EXPECT_NEAR(run.paints, 5000 / 19 - hiddenPaints, 2);
}

}  // namespace
