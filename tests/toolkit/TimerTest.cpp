// Timer periods on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/Timer.h"

namespace kolvain {
namespace {

// Drives TTimer and TimerQueue from a clock that moves only when a test moves it, so every
// deadline is an exact number. The queue reads the time through a callback on FakeClock, which
// starts at 1000. Tests either step the clock a millisecond at a time with Ticks, or jump it and
// ask the queue directly with TakeDue and NextDeadline.
struct FakeClock {
    Millis now = 1000;
};

class TimerTest : public ::testing::Test {
protected:
    FakeClock clock;
    // Declared after clock, which the callback reads, so the clock outlives the queue.
    TimerQueue queue{[this] { return clock.now; }};

    // Fires everything due at each millisecond up to until; the times of the ticks of timer.
    std::vector<Millis> Ticks(TTimer& timer, Millis until)
    {
        std::vector<Millis> at;
        // The end is included and the clock is left one past it: Ticks(timer, 1059) returns with
        // the clock at 1060.
        for (; clock.now <= until; ++clock.now) {
            // Several timers can be due in the same millisecond, so the queue is drained before
            // time moves on.
            while (TTimer* due = queue.TakeDue(clock.now)) {
                if (due == &timer) {
                    at.push_back(clock.now);
                }
                due->Fire();
            }
        }
        return at;
    }
};

TEST_F(TimerTest, RunsEveryIntervalOnceItHasAHandler)
{
    TTimer timer(queue);
    EXPECT_FALSE(timer.Running()) << "no handler yet";
    timer.SetInterval(50);
    timer.SetOnTimer([] {});
    EXPECT_EQ(Ticks(timer, 1160), (std::vector<Millis>{1050, 1100, 1150}));
}

struct Change {
    const char* name;
    bool enabled;
    std::uint32_t interval;
    std::vector<Millis> ticks; // with a 100 ms timer started at 1000, changed at 1060
};

class TimerChangeTest : public TimerTest, public ::testing::WithParamInterface<Change> {};

TEST_P(TimerChangeTest, KeepsOrRestartsThePeriod)
{
    TTimer timer(queue);
    timer.SetInterval(100);
    timer.SetOnTimer([] {});
    // Stops at 1060, inside the first period, which would end at 1100.
    Ticks(timer, 1059);
    timer.SetEnabled(GetParam().enabled);
    timer.SetInterval(GetParam().interval);
    EXPECT_EQ(Ticks(timer, 1400), GetParam().ticks);
}

// A new interval counts from the change: 1060 + 120 = 1180, then 1300, and 1420 lies past the end.
// Setting the same values again keeps the ticks at 1100, 1200 and so on.
INSTANTIATE_TEST_SUITE_P(
    Changes, TimerChangeTest,
    ::testing::Values(Change{"SameValuesKeepThePeriod", true, 100, {1100, 1200, 1300, 1400}},
                      Change{"NewIntervalStartsAFullPeriod", true, 120, {1180, 1300}},
                      Change{"IntervalZeroStops", true, 0, {}},
                      Change{"DisabledStops", false, 100, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TimerTest, DisablingAndEnablingAgainStartsAFreshPeriod)
{
    TTimer timer(queue);
    timer.SetInterval(100);
    timer.SetOnTimer([] {});
    Ticks(timer, 1030);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    // Enabled again at 1031, so the first tick comes at 1131, not at 1100.
    EXPECT_EQ(Ticks(timer, 1250), (std::vector<Millis>{1131, 1231}));
}

TEST_F(TimerTest, LateWakeUpsDoNotShiftLaterTicks)
{
    TTimer timer(queue);
    timer.SetInterval(50);
    timer.SetOnTimer([] {});
    clock.now = 1057; // woke up 7 ms late
    ASSERT_EQ(queue.TakeDue(clock.now), &timer);
    // Counted from the deadline of 1050 and not from the wake-up, which would give 1107.
    EXPECT_EQ(queue.NextDeadline(), Millis{1100});
}

TEST_F(TimerTest, MissedTicksAreDroppedNotPiledUp)
{
    TTimer timer(queue);
    timer.SetInterval(50);
    timer.SetOnTimer([] {});
    clock.now = 1234; // busy for four periods
    EXPECT_EQ(queue.TakeDue(clock.now), &timer);
    EXPECT_EQ(queue.TakeDue(clock.now), nullptr);
    // The deadlines from 1050 to 1200 give one tick between them, and the next stays on the 50 ms
    // grid.
    EXPECT_EQ(queue.NextDeadline(), Millis{1250});
}

TEST_F(TimerTest, TheEarliestDeadlineComesFirst)
{
    TTimer slow(queue);
    TTimer fast(queue);
    slow.SetInterval(30);
    fast.SetInterval(20);
    slow.SetOnTimer([] {});
    fast.SetOnTimer([] {});
    EXPECT_EQ(queue.NextDeadline(), Millis{1020});
    clock.now = 1030;
    // Both are due at 1030, fast since 1020; once taken, fast is next due at 1040, so slow
    // follows.
    EXPECT_EQ(queue.TakeDue(clock.now), &fast);
    EXPECT_EQ(queue.TakeDue(clock.now), &slow);
    EXPECT_EQ(queue.TakeDue(clock.now), nullptr);
}

TEST_F(TimerTest, NoDeadlineWhileNothingRuns)
{
    TTimer timer(queue);
    timer.SetEnabled(false);
    // A handler given to a disabled timer must not start it.
    timer.SetOnTimer([] {});
    EXPECT_FALSE(queue.NextDeadline().has_value());
}

} // namespace
} // namespace kolvain
