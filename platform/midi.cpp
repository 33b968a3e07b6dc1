// midi.cpp - MIDI files through FluidSynth, loaded when the first song plays.
#include "platform/midi.h"

#include <unistd.h>

#include <cstdio>

#include "platform/dynlib.h"
#include "platform/headless.h"
#include "platform/wincore.h"
#include "platform/window.h"

// Plays one song at a time from the single record gSong. MidiPlayFile stops the old song, loads
// the library, then builds settings, synthesizer, audio driver and player in that order; a step
// that fails hands the half-built song to FreeSong. While a song sounds, the timer WatchSong polls
// the player, and at its end frees everything and posts the notice. On the headless backend no
// FluidSynth object is made: a flag marks the song as playing and its bytes are kept. The state
// lives in plain globals without a lock, so the calls and the timer belong on one thread.
std::string gMidiSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
std::string gMidiLibrary = "libfluidsynth.so.3";

namespace {

// ---- FluidSynth 2.2 and later (libfluidsynth.so.3): the calls used -------------------------
struct fluid_settings_t;
struct fluid_synth_t;
struct fluid_player_t;
struct fluid_audio_driver_t;
typedef void (*fluid_log_function_t)(int level, const char* message, void* data);
// These enums restate the library's own, since its header is not included. Their values must match
// it: FLUID_PLAYER_DONE counts as 3 here, and WatchSong relies on that to see the end of a song.
enum { FLUID_OK = 0, FLUID_FAILED = -1 };
enum { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG };
enum { FLUID_PLAYER_READY, FLUID_PLAYER_PLAYING, FLUID_PLAYER_STOPPING, FLUID_PLAYER_DONE };

// The pointers start out null. They are used only after LoadFluidSynth succeeded, or behind a test
// of a gSong member that such a call made.
fluid_log_function_t (*fluid_set_log_function)(int, fluid_log_function_t, void*);
fluid_settings_t* (*new_fluid_settings)();
void (*delete_fluid_settings)(fluid_settings_t*);
int (*fluid_settings_setstr)(fluid_settings_t*, const char*, const char*);
int (*fluid_settings_setint)(fluid_settings_t*, const char*, int);
fluid_synth_t* (*new_fluid_synth)(fluid_settings_t*);
void (*delete_fluid_synth)(fluid_synth_t*);
int (*fluid_synth_sfload)(fluid_synth_t*, const char*, int);
fluid_audio_driver_t* (*new_fluid_audio_driver)(fluid_settings_t*, fluid_synth_t*);
void (*delete_fluid_audio_driver)(fluid_audio_driver_t*);
fluid_player_t* (*new_fluid_player)(fluid_synth_t*);
void (*delete_fluid_player)(fluid_player_t*);
int (*fluid_player_add)(fluid_player_t*, const char*);
int (*fluid_player_play)(fluid_player_t*);
int (*fluid_player_stop)(fluid_player_t*);
int (*fluid_player_get_status)(fluid_player_t*);

SharedLibrary gFluidSynth;

// FluidSynth prints its own complaints; the caller reports in its words.
void Quiet(int, const char*, void*) { }

bool LoadFluidSynth()
{
    // Taken before the library is opened, so that the log functions are set once per library and
    // again when gMidiLibrary names another one.
    const bool wasOpen = gFluidSynth.handle && gFluidSynth.triedName == gMidiLibrary;
    const LibraryEntry entries[] = {
        LIBRARY_ENTRY(fluid_set_log_function), LIBRARY_ENTRY(new_fluid_settings),
        LIBRARY_ENTRY(delete_fluid_settings),  LIBRARY_ENTRY(fluid_settings_setstr),
        LIBRARY_ENTRY(fluid_settings_setint),  LIBRARY_ENTRY(new_fluid_synth),
        LIBRARY_ENTRY(delete_fluid_synth),     LIBRARY_ENTRY(fluid_synth_sfload),
        LIBRARY_ENTRY(new_fluid_audio_driver), LIBRARY_ENTRY(delete_fluid_audio_driver),
        LIBRARY_ENTRY(new_fluid_player),       LIBRARY_ENTRY(delete_fluid_player),
        LIBRARY_ENTRY(fluid_player_add),       LIBRARY_ENTRY(fluid_player_play),
        LIBRARY_ENTRY(fluid_player_stop),      LIBRARY_ENTRY(fluid_player_get_status),
    };
    if (!OpenSharedLibrary(&gFluidSynth, gMidiLibrary.c_str(), entries, sizeof entries / sizeof entries[0]))
        return false;
    if (!wasOpen)
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, Quiet, nullptr);
    return true;
}

// A default Song means no song. A null member was not made yet, which lets FreeSong clean up after
// any failed step. A headless song sets only notify, device and headless.
struct Song {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    HWND notify = nullptr;
    uintptr_t timer = 0;
    int device = 0;
    bool headless = false;
};
Song gSong;
// Used up only by songs that started, so a window can tell a late notice of one song from the
// next.
int gNextDevice = 1;
std::vector<std::vector<unsigned char>> gPlayedSongs;
bool gHeadlessMidiOutput = true;

// Takes down whatever part of the song exists and can be called again without effect, because it
// ends by resetting gSong.
void FreeSong()
{
    if (gSong.timer)
        KillTimer(nullptr, gSong.timer);
    if (gSong.player)
        fluid_player_stop(gSong.player);
    // The driver goes first: it calls into the synthesizer until deleted.
    if (gSong.driver)
        delete_fluid_audio_driver(gSong.driver);
    // The player goes before the synthesizer it was made on, and the settings go last because both
    // the driver and the synthesizer were made from them.
    if (gSong.player)
        delete_fluid_player(gSong.player);
    if (gSong.synth)
        delete_fluid_synth(gSong.synth);
    if (gSong.settings)
        delete_fluid_settings(gSong.settings);
    gSong = Song{};
}

// The timer of a playing song: tells its window when it ended.
void WatchSong(HWND, UINT, uintptr_t, DWORD)
{
    if (!gSong.player || fluid_player_get_status(gSong.player) != FLUID_PLAYER_DONE)
        return;
    // Copied out first: FreeSong clears gSong. The notice is posted after the cleanup, so a window
    // that answers it by starting another song finds nothing left of this one.
    HWND notify = gSong.notify;
    int device = gSong.device;
    FreeSong();
    if (notify && IsWindow(notify))
        PostMessage(notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, device);
}

// Appends to out in pieces of up to 65536 bytes: a file of 100000 bytes arrives as 65536 and then
// 34464.
bool ReadWhole(const char* path, std::vector<unsigned char>* out)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out->insert(out->end(), buffer, buffer + n);
    fclose(f);
    return true;
}

}  // namespace

const char* MidiErrorText(int code)
{
    switch (code) {
    case MIDI_ERROR_NO_SOUNDFONT: return "no sound font";
    case MIDI_ERROR_BAD_FILE: return "not a MIDI file the synthesizer reads";
    case MIDI_ERROR_NO_OUTPUT: return "no sound output";
    case MIDI_ERROR_NO_SYNTHESIZER: return "FluidSynth is not installed";
    default: return "";
    }
}

int MidiPlayFile(HWND notify, const char* path)
{
    MidiStop();
    if (!path || access(gMidiSoundFont.c_str(), R_OK) != 0)
        return MIDI_ERROR_NO_SOUNDFONT;
    if (!LoadFluidSynth())
        return MIDI_ERROR_NO_SYNTHESIZER;
    // Comes after the sound font and library checks, so both backends answer those errors alike.
    if (HeadlessActive()) {
        std::vector<unsigned char> bytes;
        if (!gHeadlessMidiOutput)
            return MIDI_ERROR_NO_OUTPUT;
        // A standard MIDI file opens with a 14-byte header chunk, so 13 bytes are refused here;
        // the content is not looked at.
        if (!ReadWhole(path, &bytes) || bytes.size() < 14)
            return MIDI_ERROR_BAD_FILE;
        HeadlessRecord("music", path, "", 0);
        gPlayedSongs.push_back(std::move(bytes));
        gSong.headless = true;
        gSong.notify = notify;
        gSong.device = gNextDevice++;
        return 0;
    }
    gSong.settings = new_fluid_settings();
    if (!gSong.settings)
        return MIDI_ERROR_NO_OUTPUT;
    // Set before the synthesizer and the driver are made, since both take these settings at
    // creation.
    fluid_settings_setstr(gSong.settings, "audio.driver", "alsa");
    fluid_settings_setstr(gSong.settings, "audio.alsa.device", "default");
    fluid_settings_setint(gSong.settings, "synth.lock-memory", 0);
    gSong.synth = new_fluid_synth(gSong.settings);
    if (!gSong.synth) {
        FreeSong();
        return MIDI_ERROR_NO_OUTPUT;
    }
    gSong.driver = new_fluid_audio_driver(gSong.settings, gSong.synth);
    if (!gSong.driver) {
        FreeSong();
        return MIDI_ERROR_NO_OUTPUT;
    }
    // The last argument, 1, makes the channels pick their presets anew, now from this font.
    if (fluid_synth_sfload(gSong.synth, gMidiSoundFont.c_str(), 1) == FLUID_FAILED) {
        FreeSong();
        return MIDI_ERROR_NO_SOUNDFONT;
    }
    gSong.player = new_fluid_player(gSong.synth);
    if (!gSong.player || fluid_player_add(gSong.player, path) != FLUID_OK) {
        FreeSong();
        return MIDI_ERROR_BAD_FILE;
    }
    if (fluid_player_play(gSong.player) != FLUID_OK) {
        FreeSong();
        return MIDI_ERROR_NO_OUTPUT;
    }
    // Filled in only once the player runs, so a failed start uses no device number and leaves no
    // timer.
    gSong.notify = notify;
    gSong.device = gNextDevice++;
    gSong.timer = SetTimer(nullptr, 0, 200, WatchSong);
    return 0;
}

// A headless stop is logged only when a song was playing. MidiPlayFile comes through here too, so
// replacing a headless song logs "stop" before the new path.
void MidiStop()
{
    if (gSong.headless && HeadlessActive())
        HeadlessRecord("music", "", "stop", 0);
    FreeSong();
}

// On the desktop this stays 1 until WatchSong notices the end, at the next tick of its 200 ms
// timer.
int MidiPlaying() { return gSong.headless || gSong.player ? 1 : 0; }

const std::vector<std::vector<unsigned char>>& HeadlessPlayedSongs() { return gPlayedSongs; }

void ClearPlayedSongs()
{
    gPlayedSongs.clear();
    gSong = Song{};
}

void HeadlessSetMidiOutput(int present) { gHeadlessMidiOutput = present != 0; }
