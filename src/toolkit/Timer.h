// Timers that call a handler every interval, and the queue the message loop fires them from.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Display.h"

namespace kolvain {

class TTimer;

using platform::Millis;

// Knows every timer and when each is due. Deadlines lie on a fixed grid from
// the moment a timer (re)starts, so a late wake-up does not shift later ticks,
// and ticks missed while the program was busy are dropped, not piled up.
class TimerQueue {
public:
    explicit TimerQueue(std::function<Millis()> clock) : clock_(std::move(clock)) {}
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    Millis Now() const { return clock_(); }
    // The earliest deadline of a running timer; none when no timer runs.
    std::optional<Millis> NextDeadline() const;
    // A running timer due at now, with its deadline already moved past now, or
    // null. Each timer is returned at most once for one value of now.
    TTimer* TakeDue(Millis now);

private:
    friend class TTimer;
    std::function<Millis()> clock_;
    std::vector<TTimer*> timers_;
};

class TTimer {
public:
    // Enabled, 1000 ms, no handler: it runs once it has a handler.
    explicit TTimer(TimerQueue& queue);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const noexcept { return enabled_; }
    std::uint32_t Interval() const noexcept { return interval_; }
    // Setting the value a timer already has changes nothing; any other change
    // starts a fresh full period (or stops it: disabled, interval 0, no handler).
    void SetEnabled(bool enabled);
    void SetInterval(std::uint32_t ms);
    void SetOnTimer(std::function<void()> handler);
    // True while a period is counting down.
    bool Running() const noexcept { return running_; }

    // Calls the handler; the queue has already scheduled the next tick.
    void Fire();

private:
    friend class TimerQueue;
    void Restart();

    TimerQueue& queue_;
    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    std::function<void()> onTimer_;
    bool running_ = false;
    Millis deadline_ = 0;
};

} // namespace kolvain
