// The soak's memory rule (bench/growth.h): a plateau reached early passes, a
// leak that ends at the same height does not.
#include <gtest/gtest.h>

#include <vector>

#include "growth.h"

namespace {

const double LIMIT = 0.05;

// RSS a game minute, minutes 1 to 40, as a soak on llvmpipe measured it:
// growing from 146 MB to 236 MB by minute 25, then holding within a megabyte.
std::vector<double> plateau() {
    std::vector<double> mb;
    for (int minute = 1; minute <= 40; minute++)
        mb.push_back(minute < 25 ? 146.0 + 90.0 * (minute - 1) / 24.0 : 236.0 + (minute % 3 == 0 ? 0.8 : -0.3));
    return mb;
}

// The same start and end, growing steadily all along.
std::vector<double> leak() {
    std::vector<double> mb;
    for (int minute = 1; minute <= 40; minute++) mb.push_back(146.0 + 90.0 * (minute - 1) / 39.0);
    return mb;
}

TEST(SoakMemoryRule, APlateauPassesAndALeakToTheSameHeightFails) {
    EXPECT_FALSE(stillGrowing(plateau(), LIMIT));
    EXPECT_TRUE(stillGrowing(leak(), LIMIT));
    EXPECT_NEAR(90.0 / 39.0, lastThirdSlope(leak()), 1e-9);
    EXPECT_FALSE(stillGrowing({150.0}, LIMIT));
}

}  // namespace
