// WAV reading and the headless sound log.
#include <cstring>
#include <vector>

#include "platform/sound.h"
#include "platform/tests/core_fixture.h"

namespace {

void Put32(std::vector<unsigned char>& v, uint32_t x)
{
    for (int i = 0; i < 4; i++)
        v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}

void Put16(std::vector<unsigned char>& v, uint16_t x)
{
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
}

// Four bytes: a chunk's name, or a short chunk's contents.
void Put4(std::vector<unsigned char>& v, const char (&bytes)[5])
{
    for (int i = 0; i < 4; i++)
        v.push_back(static_cast<unsigned char>(bytes[i]));
}

// A WAV image: format tag, channels, rate, bits, an extra chunk before the
// data, and dataLen bytes of samples of which only `have` are present.
std::vector<unsigned char> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataLen,
                               uint32_t have)
{
    std::vector<unsigned char> v;
    Put4(v, "RIFF");
    Put32(v, 36 + dataLen);
    Put4(v, "WAVE");
    Put4(v, "fmt ");
    Put32(v, 16);
    Put16(v, tag);
    Put16(v, channels);
    Put32(v, rate);
    Put32(v, rate * channels * bits / 8);
    Put16(v, static_cast<uint16_t>(channels * bits / 8));
    Put16(v, bits);
    Put4(v, "LIST");
    Put32(v, 3);
    Put4(v, "abc\0");  // odd chunk with its pad byte
    Put4(v, "data");
    Put32(v, dataLen);
    for (uint32_t i = 0; i < have; i++)
        v.push_back(static_cast<unsigned char>(i));
    return v;
}

TEST_F(CoreTest, WavImagesAreReadOrRefused)
{
    WavInfo info;
    std::vector<unsigned char> good = Wav(1, 1, 11025, 8, 100, 100);
    ASSERT_EQ(ReadWav(good.data(), good.size(), &info), 1);
    EXPECT_EQ(info.bits, 8);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.rate, 11025);
    EXPECT_EQ(info.size, 100u);
    EXPECT_EQ(info.samples[5], 5);

    std::vector<unsigned char> cut = Wav(1, 2, 22050, 16, 4000, 10);
    ASSERT_EQ(ReadWav(cut.data(), cut.size(), &info), 1);
    EXPECT_EQ(info.size, 10u) << "a truncated file gives what it holds";

    struct Case {
        std::vector<unsigned char> data;
        const char* why;
    } bad[] = {
        {Wav(3, 1, 11025, 8, 10, 10), "float samples"},
        {Wav(1, 6, 11025, 8, 10, 10), "six channels"},
        {Wav(1, 1, 11025, 24, 10, 10), "24 bits"},
        {Wav(1, 1, 11025, 8, 10, 10), "header only"},
        {std::vector<unsigned char>{'R', 'I', 'F', 'F'}, "too short"},
    };
    bad[3].data.resize(20);
    for (const Case& c : bad)
        EXPECT_EQ(ReadWav(c.data.data(), c.data.size(), &info), 0) << c.why;
}

TEST_F(CoreTest, HeadlessSoundsAreLoggedNotPlayed)
{
    std::vector<unsigned char> wav = Wav(1, 1, 11025, 8, 50, 50);
    EXPECT_EQ(PlaySound(wav.data(), wav.size(), SND_ASYNC | SND_MEMORY), 1);
    EXPECT_EQ(PlaySound(nullptr, 0, SND_PURGE), 1);
    std::vector<unsigned char> junk(40, 7);
    EXPECT_EQ(PlaySound(junk.data(), junk.size(), SND_ASYNC), 0);
    ASSERT_EQ(HeadlessCountLog("sound", nullptr), 2);
    EXPECT_EQ(HeadlessLog()[0].answer, 11025);
    EXPECT_EQ(HeadlessLog()[1].text, "stop");
}

// Without a sound device a sound answers 0 and says why; what is no sound
// says nothing of the output; with the device back it plays.
TEST_F(CoreTest, ASoundWithoutASoundDeviceSaysWhy)
{
    std::vector<unsigned char> wav = Wav(1, 1, 11025, 8, 50, 50), junk(40, 7);
    HeadlessSetSoundOutput(0);
    EXPECT_EQ(PlaySound(wav.data(), wav.size(), SND_ASYNC | SND_MEMORY), 0);
    EXPECT_STREQ(SoundOutputError(), "no sound output");
    EXPECT_EQ(PlaySound(junk.data(), junk.size(), SND_ASYNC), 0);
    EXPECT_STREQ(SoundOutputError(), "");
    EXPECT_EQ(PlayPcm(wav.data() + 56, 50, 8, 1, 11025, "pcm", SND_ASYNC), 0);
    EXPECT_STREQ(SoundOutputError(), "no sound output");
    EXPECT_EQ(HeadlessCountLog("sound", nullptr), 0);
    HeadlessSetSoundOutput(1);
    EXPECT_EQ(PlaySound(wav.data(), wav.size(), SND_ASYNC | SND_MEMORY), 1);
    EXPECT_STREQ(SoundOutputError(), "");
}

}  // namespace
