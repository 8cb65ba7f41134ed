// Makes the gameplay picture of the README and the AppStream metainfo, docs/gameplay.png:
//   vorlapine-gameplay-shot docs/gameplay.png
// The game starts at the boss (the at-boss build), a scripted player flies low on the far left
// with the fire key held, and of a few seconds of screenshots the busiest one is kept: the one
// that shows the most that is not sky (the boss whole, enemies, shots).
#include <cstdio>
#include <stdexcept>

#include "game_view.h"
#include "player_bot.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlapine-gameplay-shot OUT.png\n");
        return 2;
    }
    try {
        using namespace e2e;
        const Scene scene({"-ardelay", "200", "-arinterval", "30"}, {{}, GAMEPLAY_GAME});
        robust::PlayerBot bot(scene.x, scene.window);
        bot.moveToX(robust::FAR_LEFT);
        bot.moveToY(robust::SCORING_ROW);
        bot.holdFire(true);
        pause(seconds(2));  // the boss has slid in and the score has grown
        Image best;
        int busiest = -1;
        for (int shot = 0; shot < 20; ++shot) {
            Image picture = scene.shot();
            if (showsGameOver(picture)) throw std::runtime_error("the game ended before the picture was taken");
            const int busy = pixelsOffSky(picture, {});
            if (busy > busiest) {
                busiest = busy;
                best = std::move(picture);
            }
            pause(milliseconds(250));
        }
        bot.holdFire(false);
        const std::string kept = keepPicture(best, "gameplay");
        // -strip: no time stamps in the file, so a picture that did not change keeps its bytes.
        const Outcome written = run({"/usr/bin/convert", kept, "-strip", argv[1]});
        if (written.status != 0) throw std::runtime_error("convert failed: " + written.err);
        scene.x.closeWindow(scene.window);
        std::printf("%s: %d pixels off the sky\n", argv[1], busiest);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorlapine-gameplay-shot: %s\n", error.what());
        return 1;
    }
}
