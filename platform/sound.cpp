// sound.cpp - WAV reading and PCM playback through ALSA, loaded at run time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dynlib.h"
#include "platform/headless.h"
#include "platform/lebytes.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/wincore.h"

namespace {

// ---- ALSA, by its stable C entry points ----------------------------------------------------
// Only these calls are used; their signatures are libasound's.
typedef struct snd_pcm snd_pcm_t;
// LoadAlsa fills these pointers and they are null until then, so PlayPcm must call it before it
// starts a thread that plays through them.
struct Alsa {
    SharedLibrary lib;
    int (*open)(snd_pcm_t**, const char*, int, int) = nullptr;
    int (*setParams)(snd_pcm_t*, int, int, unsigned, unsigned, int, unsigned) = nullptr;
    long (*writei)(snd_pcm_t*, const void*, unsigned long) = nullptr;
    int (*recover)(snd_pcm_t*, int, int) = nullptr;
    int (*drain)(snd_pcm_t*) = nullptr;
    int (*drop)(snd_pcm_t*) = nullptr;
    int (*close)(snd_pcm_t*) = nullptr;
};
Alsa gAlsa;
const int kPlayback = 0;           // SND_PCM_STREAM_PLAYBACK
const int kFormatU8 = 1;           // SND_PCM_FORMAT_U8
const int kFormatS16Le = 2;        // SND_PCM_FORMAT_S16_LE
const int kAccessInterleaved = 3;  // SND_PCM_ACCESS_RW_INTERLEAVED

// Fills gAlsa's pointers by symbol name; on false PlayPcm gives up with kNoOutput. It is called
// after Stop has joined the old thread, so no thread calls through the pointers while they are
// written.
bool LoadAlsa()
{
    const LibraryEntry entries[] = {
        {"snd_pcm_open", reinterpret_cast<void**>(&gAlsa.open)},
        {"snd_pcm_set_params", reinterpret_cast<void**>(&gAlsa.setParams)},
        {"snd_pcm_writei", reinterpret_cast<void**>(&gAlsa.writei)},
        {"snd_pcm_recover", reinterpret_cast<void**>(&gAlsa.recover)},
        {"snd_pcm_drain", reinterpret_cast<void**>(&gAlsa.drain)},
        {"snd_pcm_drop", reinterpret_cast<void**>(&gAlsa.drop)},
        {"snd_pcm_close", reinterpret_cast<void**>(&gAlsa.close)},
    };
    return OpenSharedLibrary(&gAlsa.lib, "libasound.so.2", entries, sizeof entries / sizeof entries[0]);
}

// Why the last play did not sound ("" when it did, or was no sound).
const char* gSoundOutputError = "";
const char kNoOutput[] = "no sound output";
bool gHeadlessSoundOutput = true;

// Asks the player thread to end. PlayThread reads it before each chunk and before each repeat of a
// loop.
std::atomic<bool> gStop{false};
// True from just before the thread starts until PlayThread leaves by one of its exits; SND_NOSTOP
// reads it from the calling thread, hence the atomic.
std::atomic<bool> gPlaying{false};

// The one playing sound: its own copy of the samples and a thread, ended
// at the program's exit (a thread still joinable there would abort it).
struct PlayerThread : std::thread {
    using std::thread::operator=;
    ~PlayerThread()
    {
        gStop = true;
        if (joinable())
            join();
    }
};
// Defined after gAlsa, so at exit it is destroyed first and its join ends the thread while gAlsa
// still exists. A thread that has played to its end stays joinable here until it is joined.
PlayerThread gPlayer;
std::vector<PlayedSound> gPlayedSounds;

// Ends the running sound and waits for its thread, which leaves gPlayer free to take a new one.
// With no thread it just resets the flags.
void Stop()
{
    gStop = true;
    if (gPlayer.joinable())
        gPlayer.join();
    // Cleared after the join: earlier, the old thread could miss the request; left set, the next
    // thread would play nothing.
    gStop = false;
    gPlaying = false;
}

// Plays data on the default device; opened tells whether the device took
// the sound's format.
void PlayThread(std::vector<unsigned char> data, int bits, int channels, int rate, bool loop, std::promise<bool> opened)
{
    snd_pcm_t* pcm = nullptr;
    if (gAlsa.open(&pcm, "default", kPlayback, 0) < 0) {
        // The flag goes down before the answer is given, so a caller that reads false finds
        // nothing marked as playing.
        gPlaying = false;
        opened.set_value(false);
        return;
    }
    // The 1 lets ALSA resample when the device lacks this rate; 200000 is the wanted latency in
    // microseconds, 0.2 seconds.
    if (gAlsa.setParams(pcm, bits == 8 ? kFormatU8 : kFormatS16Le, kAccessInterleaved, static_cast<unsigned>(channels),
                        static_cast<unsigned>(rate), 1, 200000) < 0) {
        gAlsa.close(pcm);
        gPlaying = false;
        opened.set_value(false);
        return;
    }
    opened.set_value(true);
    // A frame is one sample for each channel: 16-bit stereo has 2 * 2 = 4 bytes, so 10 bytes of
    // data make 2 frames and the last 2 bytes are not played.
    size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    size_t frames = data.size() / frameBytes;
    do {
        size_t done = 0;
        while (done < frames && !gStop) {
            // Small chunks keep Stop quick, as gStop is looked at between writes: 2048 frames at
            // 22050 Hz are about 93 ms.
            unsigned long chunk = static_cast<unsigned long>(std::min<size_t>(frames - done, 2048));
            long n = gAlsa.writei(pcm, data.data() + done * frameBytes, chunk);
            if (n < 0) {
                // A negative count is an error code. After an underrun or a suspend recover
                // readies the device again, and the same chunk is written once more because done
                // has not moved.
                if (gAlsa.recover(pcm, static_cast<int>(n), 1) < 0)
                    break;
                continue;
            }
            // The device may take fewer frames than offered, so the count it returns decides where
            // the next chunk begins.
            done += static_cast<size_t>(n);
        }
    } while (loop && !gStop);
    // drop throws away what is still queued, so a stop is heard at once; drain waits until the
    // queue has played, so a synchronous play returns after the last sample.
    if (gStop)
        gAlsa.drop(pcm);
    else
        gAlsa.drain(pcm);
    gAlsa.close(pcm);
    gPlaying = false;
}

}  // namespace

// Walks the RIFF chunks from byte 12 up to the first data chunk. The samples pointer in info
// points into wav itself, so the image must outlive its use; info is written on success only.
int ReadWav(const void* wav, size_t size, WavInfo* info)
{
    const unsigned char* p = static_cast<const unsigned char*>(wav);
    if (!p || !info || size < 12 || memcmp(p, "RIFF", 4) != 0 || memcmp(p + 8, "WAVE", 4) != 0)
        return 0;
    WavInfo out;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= size) {
        uint32_t len = LeU32(p + at + 4);
        const unsigned char* body = p + at + 8;
        size_t avail = size - at - 8;
        if (memcmp(p + at, "fmt ", 4) == 0) {
            if (len < 16 || avail < 16)
                return 0;
            if (LeU16(body) != 1)  // PCM only
                return 0;
            out.channels = LeU16(body + 2);
            out.rate = static_cast<int>(LeU32(body + 4));
            out.bits = LeU16(body + 14);
            haveFormat = true;
        } else if (memcmp(p + at, "data", 4) == 0) {
            // The format has to come before the samples; a data chunk met first makes the image
            // unreadable.
            if (!haveFormat)
                return 0;
            out.samples = body;
            out.size = std::min<size_t>(len, avail);  // a truncated file plays what it has
            break;
        }
        // Chunks start at even offsets, so an odd length has a pad byte behind it: a length of 5
        // moves at by 8 + 5 + 1 = 14.
        at += 8 + static_cast<size_t>(len) + (len & 1);
    }
    if (!haveFormat || !out.samples || (out.bits != 8 && out.bits != 16) || (out.channels != 1 && out.channels != 2) ||
        out.rate < 1000 || out.rate > 192000)
        return 0;
    *info = out;
    return 1;
}

int PlayPcm(const void* samples, size_t size, int bits, int channels, int rate, const char* name, UINT flags)
{
    gSoundOutputError = "";
    // A stop is handled before the format check, because PlaySound asks for it with zeros for
    // bits, channels and rate.
    if (!samples || (flags & SND_PURGE)) {
        if (HeadlessActive()) {
            HeadlessRecord("sound", "", "stop", 0);
            return 1;
        }
        Stop();
        return 1;
    }
    if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2) || rate < 1000 || rate > 192000)
        return 0;
    if (HeadlessActive()) {
        if (!gHeadlessSoundOutput) {
            gSoundOutputError = kNoOutput;
            return 0;
        }
        HeadlessRecord("sound", name ? name : "", (flags & SND_LOOP) ? "loop" : "", rate);
        PlayedSound played;
        played.samples.assign(static_cast<const unsigned char*>(samples),
                              static_cast<const unsigned char*>(samples) + size);
        played.bits = bits;
        played.channels = channels;
        played.rate = rate;
        gPlayedSounds.push_back(std::move(played));
        return 1;
    }
    if ((flags & SND_NOSTOP) && gPlaying)
        return 0;
    Stop();
    if (!LoadAlsa()) {
        gSoundOutputError = kNoOutput;
        return 0;
    }
    std::vector<unsigned char> copy(static_cast<const unsigned char*>(samples),
                                    static_cast<const unsigned char*>(samples) + size);
    std::promise<bool> opened;
    std::future<bool> answer = opened.get_future();
    // Set before the thread starts; set afterwards, it could overwrite the false of a thread that
    // had already failed or finished.
    gPlaying = true;
    // Assigning to a thread that is still joinable ends the program, so Stop above must have
    // joined the old one. The samples are moved in, which lets the caller free its own at once.
    gPlayer =
        std::thread(PlayThread, std::move(copy), bits, channels, rate, (flags & SND_LOOP) != 0, std::move(opened));
    // The device's answer is awaited for a moment only: one that keeps its
    // opening waiting counts as playing.
    if (answer.wait_for(std::chrono::seconds(2)) == std::future_status::ready && !answer.get()) {
        // After a false answer the thread has nothing left to do but return, so this join is
        // short.
        gPlayer.join();
        gSoundOutputError = kNoOutput;
        return 0;
    }
    // A loop runs until it is stopped, so waiting for it here would not return; it is left running
    // even without SND_ASYNC.
    if (!(flags & SND_ASYNC) && !(flags & SND_LOOP))
        gPlayer.join();
    return 1;
}

int PlaySound(const void* wav, size_t size, UINT flags)
{
    gSoundOutputError = "";
    if (!wav || (flags & SND_PURGE))
        return PlayPcm(nullptr, 0, 0, 0, 0, nullptr, flags | SND_PURGE);
    WavInfo info;
    if (!ReadWav(wav, size, &info))
        return 0;
    // Just the log uses the name; bytes that belong to no data resource are logged with an empty
    // one.
    const ResourceData* res = FindResourceDataByBytes(wav);
    return PlayPcm(info.samples, info.size, info.bits, info.channels, info.rate, res ? res->name.c_str() : "", flags);
}

const std::vector<PlayedSound>& HeadlessPlayedSounds() { return gPlayedSounds; }

void ClearPlayedSounds() { gPlayedSounds.clear(); }

const char* SoundOutputError() { return gSoundOutputError; }

void HeadlessSetSoundOutput(int present) { gHeadlessSoundOutput = present != 0; }

int PlaySoundFile(const char* path, UINT flags)
{
    gSoundOutputError = "";
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f)
        return 0;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    WavInfo info;
    // An empty file is turned away by ReadWav's size check, and SoundOutputError stays "" because
    // the data is at fault, not the output.
    if (!ReadWav(bytes.data(), bytes.size(), &info))
        return 0;
    // The player keeps its own copy of the samples.
    return PlayPcm(info.samples, info.size, info.bits, info.channels, info.rate, path, flags);
}
