/*
 * Runs frames and calls the two unscrambling stages directly to check the label above the boss:
 * hit points while it lives, the victory message once it is beaten. The message is stored
 * scrambled. The XOR stage has to run first, in a frame at score 20; the add stage follows when
 * the label of a beaten boss is drawn. Both change world.victoryText in place and clear a flag so
 * that they run once, so tests that loop over cases call resetAll before each one.
 */
#include <cstring>
#include <string>

#include "boss.h"
#include "core_fixture.h"
#include "frame.h"
#include "timed.h"
#include "victory.h"

namespace {

using doubles::record;

constexpr char MESSAGE[] = "Victory! Well flown!";

std::string textNow() { return reinterpret_cast<const char*>(world.victoryText.text); }

// Each stored byte with `change` applied, up to the first byte that becomes zero.
template <typename Change>
std::string storedWith(Change change)
{
    std::string shown;
    for (int i = 0; i < VICTORY_TEXT_BYTES - 1; ++i) {
        // The cast comes before the zero test because a change may return an int: a sum of 256 has
        // to wrap to 0 and end the text here, as it does in the stored bytes.
        const auto byte = static_cast<std::uint8_t>(change(VICTORY_TEXT_START.text[i]));
        if (byte == 0) break;
        shown += static_cast<char>(byte);
    }
    return shown;
}

std::uint8_t xorKey(std::uint8_t byte) { return byte ^ VICTORY_KEY; }

class VictoryTest : public CoreTest {
protected:
    // The boss live and waiting at (800, 200), its label centred on (890, 180).
    static void liveBoss()
    {
        startBossPhase();
        vclock::advance(BOSS_ARRIVE_MS);
    }
    // The label of one frame: the first text drawn, ahead of the score line.
    static doubles::Draw labelOfNextFrame()
    {
        // Draws pile up over frames, so older ones are dropped to make the first text this frame's
        // label.
        record.draws.clear();
        frameStep();
        const auto texts = doubles::drawsOf(doubles::Op::Text);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
        // next line therefore handles an empty list itself.
        EXPECT_EQ(texts.size(), 2u);
        return texts.empty() ? doubles::Draw{} : texts.front();
    }
};

TEST_F(VictoryTest, StoredBytesAreTheMessageScrambledWithNoZeroAtAnyStage)
{
    ASSERT_EQ(std::strlen(MESSAGE), 20u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const std::uint8_t stored = VICTORY_TEXT_START.text[i];
        // The order matters: XOR first, then the addition modulo 256. A zero after either step
        // would look like the end of the text and cut the message short.
        const std::uint8_t halfway = stored ^ VICTORY_KEY;
        const auto plain = static_cast<std::uint8_t>(halfway + VICTORY_ADDEND);
        EXPECT_NE(stored, 0);
        EXPECT_NE(halfway, 0);
        EXPECT_NE(plain, 0);
        EXPECT_EQ(plain, static_cast<std::uint8_t>(MESSAGE[i]));
    }
    EXPECT_EQ(VICTORY_TEXT_START.text[20], 0);
    EXPECT_EQ(0, std::memcmp(world.victoryText.text, VICTORY_TEXT_START.text, VICTORY_TEXT_BYTES));
    EXPECT_EQ(world.victoryText.xorPending, 1);
    EXPECT_EQ(world.victoryText.addPending, 1);
}

TEST_F(VictoryTest, XorStageRunsInTheFirstFrameAtScore20Only)
{
    struct Case {
        const char* name;
        std::int32_t score;
        std::int32_t gameOver;
        bool runs;
    };
    const Case cases[] = {
        {"score 20", 20, 0, true},
        {"score 20 under the game-over screen", 20, 1, true},
        {"score 10", 10, 0, false},
        {"score 30", 30, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubles::resetAll();
        world.score = c.score;
        world.gameOver = c.gameOver;
        frameStep();
        // XOR with the same key is its own inverse, so a second run would bring the scrambled
        // bytes back.
        frameStep();  // a second frame at the same score must not undo the first
        EXPECT_EQ(textNow(), c.runs ? storedWith(xorKey) : storedWith([](std::uint8_t b) { return b; }));
        EXPECT_EQ(world.victoryText.xorPending, c.runs ? 0 : 1);
        EXPECT_EQ(world.victoryText.addPending, 1);
    }
}

TEST_F(VictoryTest, LabelShowsTheHitPointsInSixPlacesAboveTheBoss)
{
    struct Case {
        const char* name;
        std::int32_t hp;
        std::int32_t x;
        std::int32_t y;
        std::int32_t frameCount;  // 101: the boss moves in this frame
        const char* text;
        std::int32_t labelX;
        std::int32_t labelY;
    };
    // The label sits 90 px right of the boss's left edge and 20 px above its top: a boss at (300,
    // 30) gives (390, 10).
    const Case cases[] = {
        {"full, waiting beyond the edge", 999999, 800, 200, 0, "999999", 890, 180},
        {"42 gets four blanks", 42, 800, 200, 0, "    42", 890, 180},
        {"1 at the top limit", 1, 300, 30, 0, "     1", 390, 10},
        {"drawn before the boss moves", 7, 700, 200, 101, "     7", 790, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubles::resetAll();
        liveBoss();
        world.boss.hp = c.hp;
        world.boss.x = c.x;
        world.boss.y = c.y;
        world.boss.frameCount = c.frameCount;
        const doubles::Draw label = labelOfNextFrame();
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.x, c.labelX);
        EXPECT_EQ(label.y, c.labelY);
    }
    // The label used x 700, giving 790, and the 3 px step to 697 came after it.
    EXPECT_EQ(world.boss.x, 697) << "the last case's boss did move";
}

TEST_F(VictoryTest, BeatenBossShowsTheMessageFromTheNextFrameOn)
{
    world.score = 20;
    // This frame at score 20 does the XOR half; without it the label below would show wrongly
    // decoded bytes.
    frameStep();
    liveBoss();
    world.boss.hp = 1;
    // The shot moves 20 px and its front point lies 10 px right and 5 px down, so it lands at
    // (800, 255), just on the boss's left edge.
    placeShot(0, 770, 250);  // takes the last hit point in step 9, after this frame's label
    EXPECT_EQ(labelOfNextFrame().text, "     1");
    EXPECT_EQ(world.boss.hp, 0);
    EXPECT_EQ(world.victoryText.addPending, 1);

    const doubles::Draw label = labelOfNextFrame();
    EXPECT_EQ(label.text, MESSAGE);
    EXPECT_EQ(label.x, 890);
    EXPECT_EQ(label.y, 180);
    EXPECT_EQ(textNow(), MESSAGE);
    EXPECT_EQ(world.victoryText.addPending, 0);

    EXPECT_EQ(labelOfNextFrame().text, MESSAGE) << "the second stage runs once";
    EXPECT_EQ(textNow(), MESSAGE);
}

TEST_F(VictoryTest, WithoutScore20TheLabelShowsTheStoredBytesPlusTheAddend)
{
    // Two enemies hit by one shot take the score from 10 to 30 in one frame.
    world.score = 10;
    placeEnemy(0, 400, 300);
    placeEnemy(1, 405, 310);
    // The front point reaches (410, 325), right of both left edges (400 and 405) and below both
    // tops (300 and 310), so both enemies are hit and 20 is never seen at a frame's start.
    placeShot(0, 380, 320);
    frameStep();
    ASSERT_EQ(world.score, 30);
    // A frame that begins at 30 proves that the stage tests for exactly 20, not for at least 20.
    frameStep();
    ASSERT_EQ(world.victoryText.xorPending, 1);

    liveBoss();
    world.boss.hp = 0;
    const std::string expected = storedWith([](std::uint8_t b) { return b + VICTORY_ADDEND; });
    EXPECT_EQ(expected.size(), 20u);
    EXPECT_NE(expected, MESSAGE);
    EXPECT_EQ(labelOfNextFrame().text, expected);
    EXPECT_EQ(world.victoryText.addPending, 0);
    EXPECT_EQ(world.victoryText.xorPending, 1);
}

TEST_F(VictoryTest, LabelOfUnscrambledBytesEndsAtAByteTurnedZero)
{
    // Adding the addend to this byte gives 256, which wraps to 0 in eight bits.
    world.victoryText.text[7] = static_cast<std::uint8_t>(0x100 - VICTORY_ADDEND);
    liveBoss();
    world.boss.hp = 0;
    // storedWith reads the untouched start text, not the byte changed above, so the expected label
    // is cut to the 7 bytes ahead of it by hand.
    const std::string expected = storedWith([](std::uint8_t b) { return b + VICTORY_ADDEND; }).substr(0, 7);
    EXPECT_EQ(labelOfNextFrame().text, expected);
    EXPECT_EQ(world.victoryText.text[8], VICTORY_TEXT_START.text[8]) << "bytes behind the zero are left alone";
}

// Each stage stops at a byte that it turns to zero and clears its flag, also on empty text.
TEST_F(VictoryTest, StagesStopAtTheFirstByteTheyTurnToZero)
{
    struct Case {
        const char* name;
        void (*stage)();
        std::uint8_t turnsZero;
        std::uint8_t (*change)(std::uint8_t);
        // A pointer to member lets one loop check whichever flag belongs to the stage.
        std::int32_t VictoryText::*pending;
    };
    const Case cases[] = {
        {"xor", xorStage, VICTORY_KEY, xorKey, &VictoryText::xorPending},
        {"add", addStage, static_cast<std::uint8_t>(0x100 - VICTORY_ADDEND),
         [](std::uint8_t b) { return static_cast<std::uint8_t>(b + VICTORY_ADDEND); }, &VictoryText::addPending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubles::resetAll();
        std::uint8_t* text = world.victoryText.text;
        // The fourth byte is the one this stage turns to zero; 'e' and 'f' behind it reveal a
        // stage that runs on.
        const std::uint8_t before[] = {'a', 'b', 'c', c.turnsZero, 'e', 'f', 0};
        std::memcpy(text, before, sizeof before);
        c.stage();
        EXPECT_EQ(text[0], c.change('a'));
        EXPECT_EQ(text[1], c.change('b'));
        EXPECT_EQ(text[2], c.change('c'));
        EXPECT_EQ(text[3], 0);
        EXPECT_EQ(text[4], 'e');
        EXPECT_EQ(text[5], 'f');
        EXPECT_EQ(world.victoryText.*c.pending, 0);

        // The reset also sets the flag again, otherwise the last check would pass on what the
        // first run left.
        doubles::resetAll();
        text[0] = 0;
        text[1] = 'x';
        c.stage();
        EXPECT_EQ(text[1], 'x');
        EXPECT_EQ(world.victoryText.*c.pending, 0) << "cleared on empty text too";
    }
}

}  // namespace
