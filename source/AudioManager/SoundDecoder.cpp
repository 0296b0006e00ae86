/*
 * Loads a sound file into a shared byte buffer, checks a decoder's reported format against the
 * header's limits, and decodes a whole file into a mono or stereo float sample. ReadSoundFileBytes
 * comes first; DecodeSoundSample then pulls chunks of up to 4096 frames from a decoder, mixes each
 * with MixDownChannels and appends it, stopping at the header's frame count or at the first read
 * that returns nothing.
 */
#include "AudioManager/SoundDecoder.h"

#include <algorithm>
#include <fstream>

SoundResult ReadSoundFileBytes(const std::string& path, SoundFileBytes& bytes)
{
    // Clearing first means every failure return leaves bytes null rather than holding an earlier
    // file.
    bytes.reset();
    // Opening at the end lets tellg report the size without a separate seek.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return SOUND_RESULT__ERR_FILE_NOT_FOUND;
    }
    const std::streamoff size = file.tellg();
    if (size < 0) {
        return SOUND_RESULT__ERR_FILE_NOT_FOUND;
    }
    // The size is checked before anything is allocated; a file of exactly kSoundMaxFileBytes still
    // passes.
    if (size > kSoundMaxFileBytes) {
        return SOUND_RESULT__ERR_FORMAT;
    }
    auto content = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(size));
    file.seekg(0);
    // An empty file skips the read and yields an empty, non-null buffer.
    if (size > 0 && !file.read(reinterpret_cast<char*>(content->data()), size)) {
        return SOUND_RESULT__ERR_FILE_NOT_FOUND;
    }
    bytes = std::move(content);
    return SOUND_RESULT__OK;
}

SoundResult CheckSoundFormat(const SoundFileFormat& format)
{
    if (format.channels < 1 || format.channels > kSoundMaxFileChannels) {
        return SOUND_RESULT__ERR_FORMAT;
    }
    if (format.sampleRate < kSoundMinSampleRate || format.sampleRate > kSoundMaxSampleRate) {
        return SOUND_RESULT__ERR_FORMAT;
    }
    // Channels and rate are checked first so this product uses a valid rate; at 48000 Hz the cap
    // is 7200 * 48000 = 345,600,000 frames.
    if (format.frames < 0 || format.frames > kSoundMaxSeconds * format.sampleRate) {
        return SOUND_RESULT__ERR_FORMAT;
    }
    return SOUND_RESULT__OK;
}

int MixedChannelCount(int channels)
{
    return channels == 1 ? 1 : 2;
}

void MixDownChannels(const float* in, int channels, float* out, std::int64_t frames)
{
    if (channels <= 2) {
        // One or two channels keep their count, so frames * channels floats are copied unchanged.
        std::copy(in, in + frames * channels, out);
        return;
    }
    // Left averages the even-indexed channels and right the odd ones: with 5 channels, left sums
    // 0, 2 and 4 (divided by 3) and right sums 1 and 3 (divided by 2).
    const float left = 1.0f / static_cast<float>((channels + 1) / 2);
    const float right = 1.0f / static_cast<float>(channels / 2);
    for (std::int64_t f = 0; f < frames; ++f) {
        const float* frame = in + f * channels;
        float l = 0.0f;
        float r = 0.0f;
        for (int c = 0; c < channels; c += 2) {
            l += frame[c];
        }
        for (int c = 1; c < channels; c += 2) {
            r += frame[c];
        }
        out[2 * f] = l * left;
        out[2 * f + 1] = r * right;
    }
}

SoundResult DecodeSoundSample(SoundDecoder& decoder, SoundSample& sample)
{
    const SoundFileFormat& format = decoder.Format();
    sample.sampleRate = format.sampleRate;
    sample.channels = MixedChannelCount(format.channels);
    sample.data.clear();
    // The reservation follows the header's length; the sample ends up shorter if the decoder stops
    // early.
    sample.data.reserve(static_cast<std::size_t>(format.frames) * sample.channels);

    constexpr std::int64_t kChunk = 4096;
    // chunk holds frames in the file's layout and mixed holds them in the output layout, each
    // sized for one full chunk.
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * format.channels));
    std::vector<float> mixed(static_cast<std::size_t>(kChunk * sample.channels));
    // The header's length bounds the read, so a file can't decode into more than it promised.
    std::int64_t left = format.frames;
    while (left > 0) {
        const std::int64_t read = decoder.Read(chunk.data(), std::min(kChunk, left));
        // A read that returns nothing ends decoding without an error; the sample keeps the frames
        // decoded so far.
        if (read <= 0) {
            break;
        }
        MixDownChannels(chunk.data(), format.channels, mixed.data(), read);
        // Only read * channels floats of mixed are valid when the last chunk is short.
        sample.data.insert(sample.data.end(), mixed.begin(), mixed.begin() + read * sample.channels);
        left -= read;
    }
    return SOUND_RESULT__OK;
}
