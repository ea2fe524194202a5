// The changed parts of a frame merged for the canvas: every changed pixel still put, parts near
// each other put as one, parts far apart kept apart, and no more pixels put than the calls saved.
#include "platform/web/PresentParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/Draw.h"

namespace kolvain::platform {
namespace {

long Area(TRect r)
{
    return static_cast<long>(r.Right - r.Left) * (r.Bottom - r.Top);
}

std::string Text(TRect r)
{
    return "{" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + "}";
}

// The playfield at 1x (311 x 464) with a star's old and new squares (3 x 3) here and there, as a
// frame of the stars' timer changes it.
std::vector<TRect> Stars()
{
    std::vector<TRect> parts;
    for (int i = 0; i < 12; ++i) {
        const int x = (i * 97) % 300 + 2;
        const int y = (i * 151) % 450 + 4;
        parts.push_back({x, y, x + 3, y + 3});
        parts.push_back({x + 2, y + 1, x + 5, y + 4});
    }
    return parts;
}

struct Case {
    const char* name;
    std::vector<TRect> parts;
    TRect bounds;
    std::size_t most; // parts merged: at most this many
    std::size_t least;
};

const Case Cases[] = {
    {"nothing", {}, {0, 0, 657, 464}, 0, 0},
    {"empty and outside parts dropped", {{5, 5, 5, 9}, {700, 10, 720, 20}, {-30, 0, -1, 4}}, {0, 0, 657, 464}, 0, 0},
    {"one part cut to the window", {{600, 400, 700, 500}}, {0, 0, 657, 464}, 1, 1},
    {"a star's old and new squares", {{10, 10, 13, 13}, {12, 11, 15, 14}}, {0, 0, 311, 464}, 1, 1},
    {"neighbouring rows of the board", {{20, 100, 200, 120}, {20, 120, 200, 140}, {20, 140, 200, 160}}, {0, 0, 311, 464}, 1, 1},
    {"two large parts far apart", {{0, 0, 100, 100}, {400, 300, 500, 400}}, {0, 0, 657, 464}, 2, 2},
    {"a part inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {0, 0, 657, 464}, 1, 1},
    {"the stars of a frame", Stars(), {0, 0, 311, 464}, 12, 1},
};

TEST(PresentParts, EveryChangedPixelIsPutInFewParts)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        std::vector<TRect> merged{{1, 2, 3, 4}}; // what a frame before left
        MergeParts(c.parts, c.bounds, merged);
        EXPECT_LE(merged.size(), c.most);
        EXPECT_GE(merged.size(), c.least);
        long inside = 0;
        std::size_t kept = 0;
        for (const TRect part : c.parts) {
            const TRect p = Intersect(part, c.bounds);
            if (IsEmpty(p))
                continue;
            inside += Area(p);
            ++kept;
            for (int y = p.Top; y < p.Bottom; ++y) {
                for (int x = p.Left; x < p.Right; ++x) {
                    int covering = 0;
                    for (const TRect m : merged)
                        covering += Contains(m, x, y) ? 1 : 0;
                    ASSERT_GE(covering, 1) << "pixel " << x << "," << y << " of " << Text(part) << " not put";
                }
            }
        }
        long put = 0;
        for (const TRect m : merged) {
            EXPECT_FALSE(IsEmpty(m)) << Text(m);
            EXPECT_TRUE(Covers(c.bounds, m)) << Text(m);
            put += Area(m);
        }
        // Each merge saved a call and cost at most a call's worth of pixels.
        EXPECT_LE(put, inside + static_cast<long>(kept - merged.size()) * PutCostInPixels);
        // And what is left would not pay for merging.
        for (std::size_t i = 0; i < merged.size(); ++i) {
            for (std::size_t j = i + 1; j < merged.size(); ++j) {
                EXPECT_GT(Area(Union(merged[i], merged[j])), Area(merged[i]) + Area(merged[j]) + PutCostInPixels)
                    << Text(merged[i]) << " and " << Text(merged[j]);
            }
        }
    }
}

} // namespace
} // namespace kolvain::platform
