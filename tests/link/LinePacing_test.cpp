/*
 * Checks when bytes put on a rate-limited line count as arrived and when it is worth looking for
 * them again. The tests pass in every moment themselves, so nothing waits and the results do not
 * depend on the machine's speed.
 */
#include "robot-sim/IncomingLine.h"
#include "robot-sim/LinePacer.h"

#include <gtest/gtest.h>

namespace {

using Clock = LinePacer::Clock;
using std::chrono::microseconds;

// 10 000 bytes per second: a byte is through 100 µs after the line starts to carry it.
constexpr int Rate = 10000;
const Clock::time_point Start = Clock::now();

// Turns byte times into a moment: 10.5 gives 1050 µs after Start. The factor 100 belongs to Rate
// and must change with it.
Clock::time_point At(double bytes)
{
    return Start + microseconds(static_cast<long>(bytes * 100));
}

struct ArrivalCase {
    const char *name;
    double at; // in byte times after the write
    qsizetype through;
};

void PrintTo(const ArrivalCase &c, std::ostream *os)
{
    *os << c.name;
}

class IncomingLineArrivals : public testing::TestWithParam<ArrivalCase> { };

TEST_P(IncomingLineArrivals, ByteIsThroughOnceTheLineCarriedItWhole)
{
    IncomingLine line(Rate);
    line.Carry(QByteArray(20, 'x'), Start);
    EXPECT_EQ(line.TakeArrived(At(GetParam().at)).size(), GetParam().through);
}

INSTANTIATE_TEST_SUITE_P(Cases, IncomingLineArrivals,
    testing::Values(ArrivalCase { "AtTheWrite", 0, 0 }, ArrivalCase { "HalfWayThroughTheFirst", 0.5, 0 },
        ArrivalCase { "FirstThrough", 1, 1 }, ArrivalCase { "TenAndAHalf", 10.5, 10 },
        ArrivalCase { "LongAfter", 1000, 20 }),
    [](const auto &info) { return info.param.name; });

TEST(IncomingLine, LaterBytesFollowThoseStillOnTheLineAndIdleTimeEarnsNoBurst)
{
    IncomingLine line(Rate);
    line.Carry(QByteArray(10, 'a'), Start);
    line.Carry(QByteArray(10, 'b'), At(5));
    // The second write comes at 5 but its bytes start only at 10, when the first ten are through,
    // so by 15 five of them have arrived.
    EXPECT_EQ(line.TakeArrived(At(15)), QByteArray(10, 'a') + QByteArray(5, 'b'));
    EXPECT_EQ(line.TakeArrived(At(20)), QByteArray(5, 'b'));
    // The line has been idle since 20. The byte still needs its full time from 100 on.
    line.Carry("c", At(100));
    EXPECT_TRUE(line.TakeArrived(At(100)).isEmpty());
    EXPECT_EQ(line.TakeArrived(At(101)), "c");
}

TEST(IncomingLine, LooksAgainForTheLastByteOnTimeAndBatchesTheRest)
{
    IncomingLine line(Rate);
    // With nothing on the line there is no moment to look at.
    EXPECT_FALSE(line.NextLook(Start, microseconds(1000)));
    line.Carry(QByteArray(3, 'x'), Start);
    EXPECT_EQ(line.NextLook(Start, microseconds(1000)), At(3)) << "all through before the granularity";
    line.TakeArrived(At(3));
    line.Carry(QByteArray(100, 'x'), At(3));
    // The last of the hundred bytes would be through at 103, so the look comes after the
    // granularity instead: 1000 µs are 10 byte times, and 3 + 10 is 13.
    EXPECT_EQ(line.NextLook(At(3), microseconds(1000)), At(13));
}

TEST(IncomingLine, UnpacedLineCarriesAtOnce)
{
    IncomingLine line(0);
    line.Carry(QByteArray(4096, 'x'), Start);
    EXPECT_EQ(line.TakeArrived(Start).size(), 4096);
}

} // namespace
