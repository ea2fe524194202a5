// What the Windows back end's sound files share: the device as the tracks see it, and what the
// watcher asks of the tracks and the effect when it finds the device gone or back.
#pragma once

#include "Win32.h"

#include <mmsystem.h>

#include <optional>
#include <string>

#include "platform/Audio.h"

namespace kolvain::platform::win32 {

// Whether a device the game has had is away now. While it is, tracks hold their places and the
// effect plays nothing.
bool DeviceAway() noexcept;
// Whether the game has had a device (a track opened on it, or the device answered a failed open).
bool HadDevice() noexcept;
// A track opened, or an open failed with a device that answers: the game has had a device, and the
// watcher starts. On the thread that opens the tracks.
void DeviceOpened() noexcept;
// After a failed call of a track: asks the device at once and, when a device the game has had is
// gone, has every track held. True when the device is away.
bool DeviceLostNow() noexcept;
// Whether the system opens a wave device for playing now: a real open on the wave mapper,
// closed at once.
bool ProbeDevice() noexcept;

// On the thread that opened the tracks, from the watcher.
// The device went: every open track lets go of the system's device and keeps its place.
void HoldTracks() noexcept;
// A device is back: every held track opens again where it was, and the one that played plays on.
void BringBackTracks() noexcept;
// The device answers still: the playing tracks' places are noted, the last known to be heard.
void NoteTrackPlaces() noexcept;
// CloseAudio: every track lets go of the system's device and turns NotOpen.
void ReleaseTracks() noexcept;
// Cuts off the effect still sounding.
void StopSounds() noexcept;

// The media interface (MciCommands.cpp). Sends a command string: its error code, 0 when it went
// well, and the reply.
MCIERROR Send(const std::wstring& command, std::wstring* reply = nullptr);
// A command whose reply is a number: nothing when it failed.
std::optional<unsigned long> Number(const std::wstring& command);
// The system's text for a media error code, as it stands.
std::string ErrorText(MCIERROR error);
// What can be told of a file without a device: 0 when it is there, can be read and begins as an
// MP3 does, else the media interface's code for why not.
MCIERROR CheckFile(const std::wstring& file);

// KOLVAIN_SOUND_TRACE=1: says on standard error what became of the device and the tracks.
void TraceSound(const std::string& what) noexcept;

// For the back end's tests: where the system's device of a track stands, in milliseconds;
// nothing while the track waits for a device.
std::optional<unsigned long> TrackPlace(const AudioTrack& track) noexcept;

} // namespace kolvain::platform::win32
