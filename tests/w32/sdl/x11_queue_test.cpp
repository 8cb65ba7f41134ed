// Which waiting X events the flood bound keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x11/queue.h"

namespace {

using Kind = w32::QueuedEvent::Kind;

// Lists of waiting events go through eventsToKeep, and its answer, one flag an event, is checked
// against the bound's rules. The builders fill just the field that tells events of their kind
// apart and leave the other zero. Small cases compare the flags as strings with quotas of their
// own; the flood test counts them under the real quota.
w32::QueuedEvent key(unsigned code) { return {Kind::key, code, 0}; }
w32::QueuedEvent configure(unsigned long window) { return {Kind::configure, 0, window}; }
w32::QueuedEvent other() { return {Kind::other, 0, 0}; }

// The kept events as a string: one letter an event, '.' for one dropped.
std::string kept(const std::vector<w32::QueuedEvent>& events, int quota, const std::string& names)
{
    const std::vector<bool> keep = w32::eventsToKeep(events, quota);
    std::string shown;
    // The flag's position picks the letter, so names needs one for each event; a result of the
    // wrong length also fails the comparison.
    for (std::size_t i = 0; i < keep.size(); ++i) shown += keep[i] ? names[i] : '.';
    return shown;
}

TEST(X11QueueBound, KeepsKeysUpToTheQuotaEachKeysLastAndEachWindowsLastConfigure)
{
    struct Case {
        const char* what;
        std::vector<w32::QueuedEvent> events;
        int quota;
        std::string names;
        std::string kept;
    };
    // In the third case a and b use up the quota of 2; c goes because e repeats its key 11, while
    // d, e and f stay as the last of 10, 11 and 12.
    const Case cases[] = {
        {"nothing waits", {}, 2, "", ""},
        {"keys within the quota all stay", {key(10), key(11)}, 2, "ab", "ab"},
        {"keys beyond it go, but for each key's last",
         {key(10), key(10), key(11), key(10), key(11), key(12)},
         2,
         "abcdef",
         "ab.def"},
        {"the last of a key stays even beyond the quota", {key(10), key(11), key(10), key(10)}, 1, "abcd", "ab.d"},
        {"each window keeps its last configure",
         {configure(1), configure(2), configure(1), configure(2), configure(1)},
         100,
         "abcde",
         "...de"},
        {"other events always stay, in order",
         {other(), key(10), other(), configure(7), other(), configure(7)},
         0,
         "abcdef",
         "abc.ef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kept(c.events, c.quota, c.names), c.kept);
    }
}

TEST(X11QueueBound, AFloodOfOneKeyEndsInItsLastEvent)
{
    // A key held down and let go under a flood: the release is never dropped.
    std::vector<w32::QueuedEvent> events(5000, key(65));
    const std::vector<bool> keep = w32::eventsToKeep(events, w32::X11_KEY_QUOTA);
    int keptCount = 0;
    for (bool k : keep) keptCount += k ? 1 : 0;
    // The first X11_KEY_QUOTA events stay by the quota, and the one more is the last of key 65.
    EXPECT_EQ(keptCount, w32::X11_KEY_QUOTA + 1);
    EXPECT_TRUE(keep.back());
}

}  // namespace
