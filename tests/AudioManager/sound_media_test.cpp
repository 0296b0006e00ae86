// The generated sounds and music in the build's media tree: every file the two sound definition
// documents name, and the six music loops, exist, decode and are not silent.
#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundDecoder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

// Result of one Decode call: the decoder's format, the decoded samples, and two loudness measures
// taken over every sample value in the buffer, whatever its channel.
struct Decoded {
    SoundFileFormat format;
    SoundSample sample;
    double rms = 0.0;
    float peak = 0.0f;
};

// A read or open failure is recorded as a non-fatal failure tagged with the file name, and the
// test goes on. When no decoder was created, the returned value keeps its default format and a
// zero rms and peak, so the caller's level checks fail as well.
Decoded Decode(const std::string& file)
{
    Decoded decoded;
    SoundFileBytes bytes;
    EXPECT_EQ(ReadSoundFileBytes(file, bytes), SOUND_RESULT__OK) << file;
    std::unique_ptr<SoundDecoder> decoder;
    EXPECT_EQ(OpenSoundDecoder(bytes, decoder), SOUND_RESULT__OK) << file;
    if (!decoder) {
        return decoded;
    }
    decoded.format = decoder->Format();
    DecodeSoundSample(*decoder, decoded.sample);
    // Squares are summed in double so that long streams keep their precision. For example, samples
    // {0.5, -0.5} give a sum of 0.5, a mean square of 0.25, an rms of 0.5 and a peak of 0.5.
    double sum = 0.0;
    for (float s : decoded.sample.data) {
        sum += static_cast<double>(s) * s;
        decoded.peak = std::max(decoded.peak, std::abs(s));
    }
    // An empty sample gives an rms of 0 instead of dividing by a zero count.
    decoded.rms = decoded.sample.data.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(decoded.sample.data.size()));
    return decoded;
}

// Bits per sample of a WAV file's fmt chunk.
int WavBits(const std::string& file)
{
    const std::string bytes = testsupport::ReadFile(file);
    // The walk starts at offset 12, just past the RIFF header. Each chunk is a 4-byte id and a
    // 4-byte size, followed by its body. The loop stops once fewer than 8 bytes remain for a chunk
    // header, and the function then returns 0.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        // Bits per sample is the little-endian 16-bit field 14 bytes into the fmt body, which is
        // offset 22 from the chunk id. The at + 24 bound makes sure both of its bytes exist.
        if (bytes.compare(at, 4, "fmt ") == 0 && at + 24 <= bytes.size()) {
            return static_cast<unsigned char>(bytes[at + 22]) | (static_cast<unsigned char>(bytes[at + 23]) << 8);
        }
        // Chunk bodies are padded to an even length. A size of 5 therefore advances 8 + 5 + 1 = 14
        // bytes.
        at += 8 + size + (size & 1);
    }
    return 0;
}

TEST(SoundMedia, EveryDefinedSoundIsAShortMonoWavThatIsHeard)
{
    const std::string media = testsupport::BuildDir() + "/media/";
    // A set, so a file named by both documents or by several entries is checked once. The 93 below
    // counts distinct paths.
    std::set<std::string> paths;
    for (const char* document : {"sounds/sfx.json", "sounds/foley.json"}) {
        rapidjson::Document json;
        json.Parse(testsupport::ReadFile(media + document).c_str());
        ASSERT_FALSE(json.HasParseError()) << document;
        CollectDefinitionPaths(json, paths);
    }
    EXPECT_EQ(paths.size(), 93u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Decoded sound = Decode(media + path);
        EXPECT_EQ(sound.format.channels, 1);
        EXPECT_EQ(sound.format.sampleRate, 44100);
        EXPECT_EQ(WavBits(media + path), 16);
        EXPECT_GT(sound.format.frames, 0);
        // Under two seconds at 44.1 kHz, which is 88200 frames.
        EXPECT_LT(sound.format.frames, 2 * 44100);
        // An rms above 0.01 rules out a file that decodes to silence or near-silence.
        EXPECT_GT(sound.rms, 0.01);
    }
}

TEST(SoundMedia, TheSixMusicLoopsAreLongLoudStereoStreams)
{
    const std::string music = testsupport::BuildDir() + "/media/music/";
    for (const char* name : {"exploration_music", "placement_music", "battle_grass", "battle_forest", "battle_sand",
                             "battle_cave"}) {
        SCOPED_TRACE(name);
        const Decoded loop = Decode(music + name + ".ogg");
        EXPECT_EQ(loop.format.channels, 2);
        EXPECT_EQ(loop.format.sampleRate, 48000);
        // Length in seconds from the frame count. For example, 1,440,000 frames are 30 s.
        const double seconds = static_cast<double>(loop.format.frames) / 48000.0;
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);
        // Longer than a short sound: played as a stream.
        EXPECT_GT(loop.format.frames, kSoundSampleMaxSeconds * 48000);
        // A peak above 0.7 and an rms above 0.05 require the loop to be both loud and sustained,
        // not a single spike.
        EXPECT_GT(loop.peak, 0.7f);
        EXPECT_GT(loop.rms, 0.05);
    }
}

} // namespace
