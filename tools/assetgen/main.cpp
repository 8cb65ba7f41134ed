// vorlapine-assetgen OUTDIR: draws and synthesises every picture and sound of the game and
// writes them under the resource script's file names, with a contact sheet and the icons.
#include <cstdio>
#include <string>
#include <vector>

#include "pictures.h"
#include "sheet.h"
#include "sounds.h"
#include "writers.h"

namespace {

// Joins `dir` and `name` with a slash and hands the bytes to writeFile; a failure is reported on
// stderr with the full path and returned, not thrown, so the caller decides whether to go on.
bool put(const std::string& dir, const std::string& name, const gen::Bytes& bytes)
{
    std::string path = dir + "/" + name;
    if (gen::writeFile(path, bytes)) return true;
    std::fprintf(stderr, "vorlapine-assetgen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

// Exit code 2 means a wrong argument count, 1 that at least one file could not be written, 0 that
// every write succeeded.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlapine-assetgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    using namespace gen;

    // Each picture is kept in a variable because it is used twice, for its own .bmp and again on
    // the contact sheet; the sounds are needed once and are made in place.
    const Image background = makeBackground();
    const Image player = makePlayer(Pose::Level);
    const Image playerUp = makePlayer(Pose::Climb);
    const Image playerDown = makePlayer(Pose::Dive);
    const Image bullet = makeBullet();
    const Image enemy = makeEnemy();
    const Image enemyHit = makeEnemyHit();
    const Image boss = makeBoss(Mood::Calm);
    const Image bossHit = makeBoss(Mood::Hit);
    const Image bossRage = makeBoss(Mood::Rage);
    const Image gameOver = makeGameOver();

    bool ok = true;
    // put stands left of && so that it runs even when `ok` is already false: if player.bmp fails,
    // bullet.bmp is still written and the exit code is still 1. With `ok` first, one failure would
    // skip all later files.
    ok = put(dir, "background.bmp", encodeBmp(background)) && ok;
    ok = put(dir, "player.bmp", encodeBmp(player)) && ok;
    ok = put(dir, "player_up.bmp", encodeBmp(playerUp)) && ok;
    ok = put(dir, "player_down.bmp", encodeBmp(playerDown)) && ok;
    ok = put(dir, "bullet.bmp", encodeBmp(bullet)) && ok;
    ok = put(dir, "enemy.bmp", encodeBmp(enemy)) && ok;
    ok = put(dir, "enemy_hit.bmp", encodeBmp(enemyHit)) && ok;
    ok = put(dir, "boss.bmp", encodeBmp(boss)) && ok;
    ok = put(dir, "boss_hit.bmp", encodeBmp(bossHit)) && ok;
    ok = put(dir, "boss_rage.bmp", encodeBmp(bossRage)) && ok;
    ok = put(dir, "game_over.bmp", encodeBmp(gameOver)) && ok;

    ok = put(dir, "enemy_hit.wav", encodeWav(makeEnemyHitSound())) && ok;
    ok = put(dir, "boss_hit.wav", encodeWav(makeBossHitSound())) && ok;
    ok = put(dir, "rage.wav", encodeWav(makeRageSound())) && ok;
    ok = put(dir, "spare.wav", encodeWav(makeSpareSound())) && ok;
    ok = put(dir, "boss_arrival.wav", encodeWav(makeBossArrivalSound())) && ok;
    ok = put(dir, "game_over.wav", encodeWav(makeGameOverSound())) && ok;

    // The sheet takes pointers to the pictures above, which live until main returns.
    ok = put(dir, "contact-sheet.png",
             encodePng(
                 contactSheet({&player, &playerUp, &playerDown, &bullet, &enemy, &enemyHit, &boss, &bossHit, &bossRage},
                              {&background, &gameOver}))) &&
         ok;
    for (const int size : ICON_SIZES) {
        // makeIcon uses its pixel rows for 16 and 24 and passes any other size to drawnIcon, which
        // takes 32 and up, so a new small size in ICON_SIZES needs rows of its own.
        ok = put(dir, "icon-" + std::to_string(size) + ".png", encodePng(makeIcon(size))) && ok;
    }
    return ok ? 0 : 1;
}
