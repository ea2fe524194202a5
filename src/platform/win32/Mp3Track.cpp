// The music track on Windows, as the system's own media player plays it: an MP3 on the media
// control interface's `mpegvideo` device. While the sound device is away the track keeps its place
// itself (the interface's position runs on through an outage) and opens again there once a device
// is back. The game spells its paths as Windows does, so they go to the system as they stand.
#include "AudioDevice.h"

#include <mmsystem.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "platform/Audio.h"

namespace kolvain::platform {
namespace {

using win32::CheckFile;
using win32::ErrorText;
using win32::Number;
using win32::Send;

class MciTrack;

// The open tracks, so that the watcher and CloseAudio reach them all, and the one that has the
// music stream.
std::vector<MciTrack*> openTracks;
MciTrack* musicStream = nullptr;
unsigned nextAlias = 1;

// One file open for the game, known to the media interface by an alias of its own. Open: on the
// system's device. Waiting: for a device, its place held. Released: let go of by CloseAudio.
class MciTrack final : public AudioTrack {
public:
    explicit MciTrack(const std::string& path)
        : file_(win32::Wide(path)), alias_(L"kolvain" + std::to_wstring(nextAlias++))
    {
        if (win32::DeviceAway()) {
            Wait();
        } else if (const MCIERROR error = OpenDevice(); error == 0) {
            win32::DeviceOpened();
        } else if (win32::HadDevice() && win32::DeviceLostNow()) {
            Wait(); // the device went before the watcher saw it
        } else {
            if (!win32::HadDevice() && win32::ProbeDevice())
                win32::DeviceOpened(); // the file's fault: the device is there
            throw Exception(ErrorText(error));
        }
        openTracks.push_back(this);
    }

    ~MciTrack() override
    {
        Release();
        std::erase(openTracks, this);
    }

    void Play() override
    {
        if (state_ == State::Released)
            return;
        if (musicStream != nullptr && musicStream != this)
            musicStream->Stop(); // one music stream: the track that had it stays where it was
        musicStream = this;
        if (state_ == State::Waiting) {
            if (win32::DeviceAway()) {
                playing_ = true; // plays once a device is back
                return;
            }
            // A device is there and the track could not open on it when it came back.
            if (const MCIERROR error = Reopen(); error != 0)
                throw Exception(ErrorText(error));
        }
        // From where Stop held it or it was opened again, else from where the device is; a track
        // played to its end starts over.
        auto start = std::exchange(from_, std::nullopt);
        if (!start)
            start = Number(L"status " + alias_ + L" position");
        const auto length = Number(L"status " + alias_ + L" length");
        if (start && length && *start >= *length)
            start = 0;
        place_ = start.value_or(0);
        playing_ = true;
        if (const MCIERROR error = PlayFrom(start); error != 0) {
            if (win32::HadDevice() && win32::DeviceLostNow())
                return; // held where it was to start, and played once a device is back
            playing_ = false;
            throw Exception(ErrorText(error));
        }
    }

    void Stop() noexcept override
    {
        playing_ = false;
        if (state_ != State::Open)
            return;
        // Read first: under Wine a stopped device says it is back where its play started, and
        // plays on from there.
        place_ = Number(L"status " + alias_ + L" position").value_or(place_);
        Send(L"stop " + alias_);
        from_ = place_;
    }

    TrackMode Mode() const noexcept override
    {
        switch (state_) {
        case State::Released:
            return TrackMode::NotOpen;
        case State::Waiting:
            return playing_ ? TrackMode::Playing : TrackMode::Stopped;
        case State::Open:
            break;
        }
        std::wstring mode;
        return Send(L"status " + alias_ + L" mode", &mode) == 0 && mode == L"playing" ? TrackMode::Playing
                                                                                     : TrackMode::Stopped;
    }

    // The device answered: a playing track's place is the last known to be heard; one that has
    // ended plays no more.
    void NotePlace() noexcept
    {
        if (state_ != State::Open || !playing_)
            return;
        place_ = Number(L"status " + alias_ + L" position").value_or(place_);
        std::wstring mode;
        if (Send(L"status " + alias_ + L" mode", &mode) == 0 && mode != L"playing")
            playing_ = false;
    }

    // The device went: the system's device goes, the place stays. For a playing track that is
    // the place at the last answer, since the interface's position runs on through the outage.
    void Hold() noexcept
    {
        if (state_ != State::Open)
            return;
        if (!playing_)
            place_ = Number(L"status " + alias_ + L" position").value_or(place_);
        Send(L"close " + alias_);
        state_ = State::Waiting;
    }

    // A device is back: opens again where the track was; 0, or why not.
    MCIERROR Reopen() noexcept
    {
        if (state_ != State::Waiting)
            return 0;
        if (const MCIERROR error = OpenDevice(); error != 0)
            return error;
        state_ = State::Open;
        const unsigned long length = Number(L"status " + alias_ + L" length").value_or(0);
        place_ = std::min(place_, length);
        from_ = place_;
        if (playing_ && musicStream == this && PlayFrom(std::exchange(from_, std::nullopt)) != 0)
            playing_ = false;
        win32::TraceSound("track " + win32::Utf8(file_.c_str()) + " open again at " + std::to_string(place_) + " ms, " +
                          (playing_ ? "playing" : "stopped"));
        return 0;
    }

    // The file could not open again with a device there: the track is stopped where it was.
    void GiveUp() noexcept { playing_ = false; }

    bool Waiting() const noexcept { return state_ == State::Waiting; }

    std::optional<unsigned long> DevicePlace() const noexcept
    {
        if (state_ != State::Open)
            return std::nullopt;
        return Number(L"status " + alias_ + L" position");
    }

    // Closes the system's device; the track stays, NotOpen.
    void Release() noexcept
    {
        if (state_ == State::Open)
            Send(L"close " + alias_);
        state_ = State::Released;
        playing_ = false;
        if (musicStream == this)
            musicStream = nullptr;
    }

private:
    enum class State { Open, Waiting, Released };

    MCIERROR OpenDevice() noexcept
    {
        const MCIERROR error = Send(L"open \"" + file_ + L"\" type mpegvideo alias " + alias_);
        if (error == 0)
            Send(L"set " + alias_ + L" time format milliseconds");
        return error;
    }

    // The interface's seek fails on this device under Wine, so a place is played from.
    MCIERROR PlayFrom(std::optional<unsigned long> place) noexcept
    {
        return Send(L"play " + alias_ + (place ? L" from " + std::to_wstring(*place) : std::wstring()));
    }

    // Opened while the device is away: what can be told of the file without it must hold.
    void Wait()
    {
        if (const MCIERROR error = CheckFile(file_); error != 0)
            throw Exception(ErrorText(error));
        state_ = State::Waiting;
    }

    std::wstring file_;
    std::wstring alias_;
    State state_ = State::Open;
    bool playing_ = false; // played and not stopped, nor seen to have ended
    unsigned long place_ = 0; // in milliseconds: where it was at Play, Stop or the last answer
    std::optional<unsigned long> from_; // where the next Play starts, when not where the device is
};

} // namespace

std::unique_ptr<AudioTrack> OpenTrack(const std::string& path)
{
    return std::make_unique<MciTrack>(path);
}

namespace win32 {

void HoldTracks() noexcept
{
    for (MciTrack* track : openTracks)
        track->Hold();
}

void BringBackTracks() noexcept
{
    for (MciTrack* track : openTracks) {
        if (!track->Waiting() || track->Reopen() == 0)
            continue;
        if (DeviceLostNow())
            return; // gone again: the tracks wait for the next return
        track->GiveUp();
    }
}

void NoteTrackPlaces() noexcept
{
    for (MciTrack* track : openTracks)
        track->NotePlace();
}

void ReleaseTracks() noexcept
{
    for (MciTrack* track : openTracks)
        track->Release();
}

std::optional<unsigned long> TrackPlace(const AudioTrack& track) noexcept
{
    const auto* mci = dynamic_cast<const MciTrack*>(&track);
    return mci != nullptr ? mci->DevicePlace() : std::nullopt;
}

} // namespace win32
} // namespace kolvain::platform
