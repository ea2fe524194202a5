// Timer periods and the grid their deadlines keep.
#include "toolkit/Timer.h"

#include <algorithm>

namespace kolvain {

// Keeps timers on a fixed grid of deadlines. Timers add themselves to the queue's list;
// NextDeadline tells how long a wait may last, TakeDue picks a due timer and reschedules it, and
// Fire then runs its handler.
std::optional<Millis> TimerQueue::NextDeadline() const
{
    std::optional<Millis> next;
    for (const TTimer* timer : timers_) {
        if (timer->running_ && (!next || timer->deadline_ < *next)) {
            next = timer->deadline_;
        }
    }
    return next;
}

TTimer* TimerQueue::TakeDue(Millis now)
{
    TTimer* due = nullptr;
    for (TTimer* timer : timers_) {
        // The strict comparison lets the timer created first win when deadlines are equal.
        if (timer->running_ && timer->deadline_ <= now && (due == nullptr || timer->deadline_ < due->deadline_)) {
            due = timer;
        }
    }
    if (due != nullptr) {
        const Millis interval = due->interval_;
        // With deadline 1000, interval 100 and now 1250, missed is 2 and the next deadline 1300.
        // Restart never leaves a timer running with interval 0, so the division holds.
        const Millis missed = (now - due->deadline_) / interval;
        due->deadline_ += (missed + 1) * interval;
    }
    return due;
}

TTimer::TTimer(TimerQueue& queue) : queue_(queue)
{
    queue_.timers_.push_back(this);
}

TTimer::~TTimer()
{
    // The queue stores plain pointers, so it must outlive its timers.
    auto& timers = queue_.timers_;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled != enabled_) {
        enabled_ = enabled;
        Restart();
    }
}

void TTimer::SetInterval(std::uint32_t ms)
{
    if (ms != interval_) {
        interval_ = ms;
        Restart();
    }
}

void TTimer::SetOnTimer(std::function<void()> handler)
{
    onTimer_ = std::move(handler);
    Restart();
}

void TTimer::Restart()
{
    running_ = enabled_ && interval_ != 0 && onTimer_;
    if (running_) {
        deadline_ = queue_.Now() + interval_;
    }
}

void TTimer::Fire()
{
    // A copy: the handler may replace itself while it runs.
    const std::function<void()> handler = onTimer_;
    if (handler) {
        handler();
    }
}

} // namespace kolvain
