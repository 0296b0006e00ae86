#pragma once
// Reading sound files for the mixer. A file is read into memory once; a decoder turns those bytes
// into float frames (the libsndfile decoder in SoundFileDecoder.cpp reads every format libsndfile
// knows). Short files are decoded whole into a SoundSample shared by every channel that plays them;
// long ones are decoded as they play, one decoder per channel.

#include "AudioManager/SoundSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a file holds, as its decoder reports it.
struct SoundFileFormat {
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
};

// Limits a file must keep to be played at all.
constexpr int kSoundMaxFileChannels = 8;
constexpr int kSoundMinSampleRate = 8000;
constexpr int kSoundMaxSampleRate = 192000;
constexpr std::int64_t kSoundMaxSeconds = 2 * 60 * 60;
constexpr std::int64_t kSoundMaxFileBytes = 256ll * 1024 * 1024;
// Files up to this long are decoded once and shared; longer ones are streamed.
constexpr std::int64_t kSoundSampleMaxSeconds = 10;

using SoundFileBytes = std::shared_ptr<const std::vector<unsigned char>>;

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    const SoundFileFormat& Format() const { return m_format; }
    // Reads up to frames frames of interleaved floats (Format().channels per frame) into out;
    // returns the frames read, 0 at the end or on a read error. Samples that are not finite come
    // out as 0.
    virtual std::int64_t Read(float* out, std::int64_t frames) = 0;
    // Back to the first frame; false when the decoder can't.
    virtual bool Rewind() = 0;

protected:
    SoundFileFormat m_format;
};

// A file decoded whole: mono stays mono, every other layout is mixed down to stereo.
struct SoundSample {
    int sampleRate = 0;
    int channels = 0;              // 1 or 2
    std::vector<float> data;       // interleaved
    std::int64_t Frames() const { return channels > 0 ? static_cast<std::int64_t>(data.size()) / channels : 0; }
};

// Reads a file's bytes: SOUND_RESULT__ERR_FILE_NOT_FOUND when it can't be opened,
// SOUND_RESULT__ERR_FORMAT when it is larger than kSoundMaxFileBytes.
SoundResult ReadSoundFileBytes(const std::string& path, SoundFileBytes& bytes);
// Opens a decoder over bytes held in memory. A format the decoder refuses, 0 or more than 8
// channels, a rate outside 8-192 kHz or a length over two hours gives SOUND_RESULT__ERR_FORMAT.
SoundResult OpenSoundDecoder(const SoundFileBytes& bytes, std::unique_ptr<SoundDecoder>& decoder);
// The limits above applied to a reported format.
SoundResult CheckSoundFormat(const SoundFileFormat& format);
// Decodes everything the decoder has left.
SoundResult DecodeSoundSample(SoundDecoder& decoder, SoundSample& sample);
// Channels a decoded layout keeps: 1 for mono, else 2.
int MixedChannelCount(int channels);
// Mixes frames of `channels` interleaved channels down to MixedChannelCount(channels): two channels
// are kept, more are averaged, the even-numbered ones to the left and the odd-numbered to the right.
void MixDownChannels(const float* in, int channels, float* out, std::int64_t frames);
