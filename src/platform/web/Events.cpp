// The wait for the page's events, and their translation: the page's callbacks only queue an
// event and wake the wait (Events.js); what to do with it is the loop's. The music's news is taken
// in here (a file found unplayable comes out as TrackFailed), and the wait wakes for the tries of
// what waits for the network or the sound output (AudioDevice.cpp).
#include <algorithm>
#include <array>

#include "platform/Display.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

// The page's next queued event as the toolkit's; false when none is queued or it is of no use.
bool Take(Event& event, bool& any)
{
    std::array<int, 6> fields{};
    std::array<char, 32> key{};
    any = kolvain_web_take_event(fields.data(), key.data(), static_cast<int>(key.size())) != 0;
    if (!any)
        return false;
    event = {};
    event.window = static_cast<std::uint32_t>(fields[1]);
    event.x = fields[2];
    event.y = fields[3];
    switch (static_cast<PageEvent>(fields[0])) {
    case PageEvent::Close: event.type = Event::Type::Close; return true;
    case PageEvent::Hidden: event.type = Event::Type::Hidden; return true;
    case PageEvent::Shown: event.type = Event::Type::Shown; return true;
    case PageEvent::Exposed: event.type = Event::Type::Exposed; return true;
    case PageEvent::KeyDown:
        event.type = Event::Type::KeyDown;
        event.key = VirtualKeyFromDom(key.data());
        return event.key != 0;
    case PageEvent::MouseDown: event.type = Event::Type::MouseDown; return true;
    case PageEvent::MouseUp: event.type = Event::Type::MouseUp; return true;
    case PageEvent::MouseMove: event.type = Event::Type::MouseMove; return true;
    case PageEvent::ScaleChanged:
        event.type = Event::Type::ScaleChanged;
        event.pixelsPerInch = fields[4];
        return true;
    case PageEvent::RoomChanged: event.type = Event::Type::RoomChanged; return true;
    case PageEvent::Track:
        event.type = Event::Type::TrackFailed;
        return TrackNews(fields[5]);
    case PageEvent::Online:
    case PageEvent::InSight:
        RetrySoundNow(static_cast<PageEvent>(fields[0]) == PageEvent::Online);
        return false;
    }
    return false;
}

} // namespace

bool WaitEvent(Event& event, std::optional<Millis> timeout)
{
    const Millis start = Now();
    for (;;) {
        RetrySoundWhenDue();
        bool any = false;
        if (Take(event, any))
            return true;
        if (any)
            continue; // one of no use, dropped: the next
        double left = -1; // for ever
        if (timeout) {
            const Millis spent = Now() - start;
            if (spent >= *timeout)
                return false;
            left = static_cast<double>(*timeout - spent);
        }
        if (const std::optional<Millis> retry = SoundRetryIn())
            left = left < 0 ? static_cast<double>(*retry) : std::min(left, static_cast<double>(*retry));
        // Suspends the program (Asyncify) until the page queues an event or the time runs out.
        kolvain_web_wait(left);
    }
}

} // namespace kolvain::platform
