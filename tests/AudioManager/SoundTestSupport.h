#pragma once
// Helpers of the sound-layer tests: test tones, WAV files written byte by byte, levels in dB.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace soundtest {

// frames of a sine at frequency Hz and amplitude, `channels` identical channels interleaved.
inline std::vector<float> Sine(double frequency, int rate, int frames, float amplitude = 1.0f, int channels = 1)
{
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(i) * channels + c] = v;
        }
    }
    return samples;
}

// RMS of one side of interleaved stereo, frames [first, last).
inline double Rms(const std::vector<float>& stereo, int side, std::size_t first, std::size_t last)
{
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const double v = stereo[2 * i + side];
        sum += v * v;
    }
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

inline double Db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

struct WavHeader {
    int format = 3;         // 1 PCM 16-bit, 3 IEEE float
    int channels = 1;
    int rate = 48000;
};

// A plain RIFF/WAVE file with one fmt and one data chunk.
inline void WriteWav(const std::string& path, const WavHeader& header, const std::vector<float>& interleaved)
{
    const int bits = header.format == 1 ? 16 : 32;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(interleaved.size() * (bits / 8));
    std::string bytes;
    auto u32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&bytes](std::uint32_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    bytes += "RIFF";
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(static_cast<std::uint32_t>(header.format));
    u16(static_cast<std::uint32_t>(header.channels));
    u32(static_cast<std::uint32_t>(header.rate));
    u32(static_cast<std::uint32_t>(header.rate * header.channels * bits / 8));
    u16(static_cast<std::uint32_t>(header.channels * bits / 8));
    u16(static_cast<std::uint32_t>(bits));
    bytes += "data";
    u32(dataBytes);
    for (float s : interleaved) {
        if (header.format == 1) {
            const float clamped = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f))));
        } else {
            std::uint32_t raw = 0;
            static_assert(sizeof(raw) == sizeof(s));
            std::memcpy(&raw, &s, sizeof(raw));
            u32(raw);
        }
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace soundtest
