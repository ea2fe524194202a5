// Every function the page's side gives the program (the emcc --js-library files beside this one),
// by concern, each in the .js file of its concern's name and named as here. Only the files of this
// folder include it. Numbers of tracks and windows are the program's; 0 is none. None throws into
// the program (what goes wrong is told in what they return), so a call is a plain call, with no
// exception handling around it.
#pragma once

#include <cstdint>

extern "C" {

// Display.js: the page opened and closed, and its clock.
// Opens the page's side with the facts both sides need, as JSON from PageFacts (Display.cpp):
// {"events": {name: number}, "keys": [DOM key names], "pixelsPerInch": at one device pixel a CSS pixel}.
void kolvain_web_open(const char* facts) noexcept;
// Closes every window and stops listening; the page says the game has ended once the program returns.
void kolvain_web_close() noexcept;
// The page's scale in pixels per inch: the program's 1x times the device pixel ratio.
int kolvain_web_pixels_per_inch() noexcept;
// The room the main window's client area has on the page, in device pixels, into room[0] (width)
// and room[1] (height); room[2] is 1 while the page is in full screen.
void kolvain_web_room(int* room) noexcept;
// 1 when the page's main pointer is a finger (a coarse pointer), else 0.
int kolvain_web_finger() noexcept;
// The page's clock (performance.now), in milliseconds.
double kolvain_web_now() noexcept;

// Events.js: the queue the page's callbacks fill.
// Waits for an event for at most timeout ms (for ever when negative): 1 when one is queued (Asyncify).
int kolvain_web_wait(double timeout) noexcept;
// Takes the next queued event into fields (kind, window, x, y, pixelsPerInch) and its key's
// name; 0 when none is queued.
int kolvain_web_take_event(int* fields, char* key, int keySize) noexcept;

// Window.js: a canvas under a caption bar for each window, a box modal over the page.
// Makes a hidden window of width x height device pixels; owner 0 is the main window, else its box's owner.
void kolvain_web_window_create(std::uint32_t id, const char* title, int width, int height, std::uint32_t owner) noexcept;
void kolvain_web_window_destroy(std::uint32_t id) noexcept;
// Shows the window and queues Shown (Hidden in a hidden tab).
void kolvain_web_window_show(std::uint32_t id) noexcept;
// Gives the window's canvas a new size in device pixels, laid out again.
void kolvain_web_window_resize(std::uint32_t id, int width, int height) noexcept;

// Present.js: pictures on the canvases.
// Puts the part (x, y, width, height) of the window's whole RGBA picture at rgba on its canvas.
void kolvain_web_window_put(std::uint32_t id, const std::uint8_t* rgba, int x, int y, int width, int height) noexcept;

// Text.js: the browser's text as alpha masks.
// Draws the text; its mask's size in size[0], size[1]; 0 when no font can draw it.
int kolvain_web_text(const char* family, int bold, int pixels, const char* text, int wrapWidth, int* size) noexcept;
// Copies the mask just drawn (width x height bytes) to alpha.
void kolvain_web_text_take(std::uint8_t* alpha) noexcept;
// Lets go of the text's canvas and its last mask.
void kolvain_web_text_release() noexcept;

// Mp3Track.js: music through <audio>, one stream at a time, each file fetched while the game goes on.
// A new track, its file's fetch started: its number, or 0 when the page has no audio player.
int kolvain_web_track_open(const char* url) noexcept;
// Fetches the file again from its start, forgetting what came of the fetch before.
void kolvain_web_track_fetch(int track) noexcept;
// What the page says of the track now, into fields: [0] the fetch (0 none, 1 waiting for an
// answer, 2 arriving, 3 whole, 4 refused, 5 failed), [1] the server's status when refused, [2] 1
// when it failed with the browser offline, [3] 1 once it has a player, [4] 1 once that has played,
// [5] the player's error code (0 none) since it was made or tried again, [6] 1 when it has played
// on for three quarters of a second since then, with no error, [7] 1 while its player plays. 0 for
// no such track. Reading it takes the news: the next is queued anew.
int kolvain_web_track_news(int track, int* fields) noexcept;
// Texts of the news, by which: 0 the server's status text, 1 the player's error message.
void kolvain_web_track_text(int track, int which, char* text, int size) noexcept;
// Copies up to size bytes of what has come of the file from offset to bytes: how many there were.
int kolvain_web_track_read(int track, double offset, std::uint8_t* bytes, int size) noexcept;
// Makes the player of the whole file, once the program has found it an MP3; it plays if played.
void kolvain_web_track_ready(int track) noexcept;
// The file is no track: the page lets go of its fetch, bytes and player; mode 0 from now.
void kolvain_web_track_refuse(int track) noexcept;
// The output is away: the player holds the place where its error found it, until unheld.
void kolvain_web_track_hold(int track) noexcept;
// Tries the output again: the held player made anew, at its place, playing if played.
void kolvain_web_track_revive(int track) noexcept;
void kolvain_web_track_unhold(int track) noexcept;
// Says on the page's console that the file could not be opened, and why.
void kolvain_web_track_cannot_open(const char* url, const char* reason) noexcept;
// Says on the page's console that the file has not come, and why (it is fetched again).
void kolvain_web_track_waits(const char* url, const char* reason) noexcept;
void kolvain_web_track_play(int track) noexcept;
void kolvain_web_track_stop(int track) noexcept;
// 0 let go of (CloseAudio) or refused, 1 stopped, 2 playing (or to play once the file is there).
int kolvain_web_track_mode(int track) noexcept;
void kolvain_web_track_close(int track) noexcept;
// Lets go of every track's fetch and player (CloseAudio): they stop and play no more.
void kolvain_web_tracks_release() noexcept;

// SoundEffects.js: the row sound through Web Audio, one channel.
// What became of the file's load: 0 never started, 1 loading, 2 loaded, 3 failed.
int kolvain_web_effect_state(const char* url) noexcept;
// When its load failed, in the clock's milliseconds (performance.now, as Now()).
double kolvain_web_effect_failed_at(const char* url) noexcept;
// Starts fetching and decoding the file (again, after a failure).
void kolvain_web_effect_load(const char* url) noexcept;
// Plays the loaded file, cutting off what the channel played.
void kolvain_web_effect_play(const char* url) noexcept;
// Whether the beep's samples were handed over; they are, once, before it first plays.
int kolvain_web_effect_has_beep() noexcept;
void kolvain_web_effect_set_beep(const float* samples, int count, int rate) noexcept;
// Plays the beep for the file, cutting off what the channel played.
void kolvain_web_effect_play_beep(const char* url) noexcept;
// Stops the channel and forgets every file (CloseAudio).
void kolvain_web_effects_release() noexcept;

// AudioDevice.js: the page's audio, let out at the first gesture.
// 1 when the page has an audio device for the effects (made at the first call), else 0.
int kolvain_web_audio_device() noexcept;
// 1 while the page is out of sight (another tab, a minimised browser).
int kolvain_web_page_hidden() noexcept;
// Say on the page's console that the sound output went, and why, or that it is back.
void kolvain_web_output_lost(const char* reason) noexcept;
void kolvain_web_output_back() noexcept;
// Closes the device and stops listening for the gesture.
void kolvain_web_audio_close() noexcept;
}
