// sound_sink - the desktop tests' silent sound card. ALSA's null device
// takes sound as fast as it is given, so a music player writing to it
// renders a whole song at once and keeps a core busy the while; this sink
// reads what ALSA's file plugin pipes to it no faster than BYTES_PER_SECOND,
// and the player's writes wait as they would on a real card.
//
//   sound_sink BYTES_PER_SECOND
//
// Reads its standard input until it ends.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

double NowSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    double rate = argc > 1 ? atof(argv[1]) : 0;
    if (rate <= 0)
        return 2;
    double start = NowSeconds();
    double taken = 0;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0)
            return 0;
        taken += n;
        double ahead = taken / rate - (NowSeconds() - start);
        // A pause in the sound gives no credit beyond half a second.
        if (ahead < -0.5) {
            start = NowSeconds() - taken / rate - 0.5;
            ahead = -0.5;
        }
        if (ahead > 0)
            usleep(static_cast<useconds_t>(ahead * 1e6));
    }
}
