// Mixing one second of sound as the device asks for it (1024 frames at a time): short 44.1 kHz effects
// looping on "sfx" channels through the compressor, parametric and three-band equalisers at the
// values of media/sounds/dsp.ini, plus the exploration music streamed from its Ogg Vorbis file.
#include "AudioManager/SoftwareSoundSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A mono 16-bit 44.1 kHz WAV of a decaying tone with some noise.
std::string WriteEffect(const std::filesystem::path& folder, int index)
{
    // One second of frames at the given rate.
    const int rate = 44100;
    const int frames = rate;
    // The header fields that follow are written little-endian by u32 and u16.
    std::string bytes = "RIFF";
    auto u32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&bytes](std::uint32_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    // The RIFF size counts the 36 header bytes after this field plus the data. One second gives 36
    // + 88200 = 88236.
    u32(36 + 2 * frames);
    bytes += "WAVEfmt ";
    u32(16);
    // Format 1 (PCM), then one channel.
    u16(1);
    u16(1);
    u32(rate);
    // Byte rate is rate times 2 bytes per frame, 88200. Then block align 2 and 16 bits per sample.
    u32(2 * rate);
    u16(2);
    u16(16);
    bytes += "data";
    u32(2 * frames);
    // A linear congruential generator seeded per index, so each effect's noise differs but repeats
    // between runs.
    std::uint32_t noise = 12345u + static_cast<std::uint32_t>(index);
    for (int i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / rate;
        // The tone is 300 + 150 * index Hz, so 300, 450, 600 and 750 Hz for the four effects. It
        // decays by e^-3 over the second, and noise adds up to ±0.1. |v| stays within 0.7, so v *
        // 32767 fits in int16.
        const double v = 0.6 * std::exp(-3.0 * t) * std::sin(2.0 * std::numbers::pi * (300.0 + 150.0 * index) * t) +
                         0.1 * (static_cast<double>(noise >> 16) / 32768.0 - 1.0);
        // Going through int16 before uint16 keeps the two's-complement bits that u16 writes.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767.0)));
    }
    const std::filesystem::path file = folder / ("effect" + std::to_string(index) + ".wav");
    // Written in binary mode.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

std::string MusicFile()
{
    // The build's generated media, beside the benchmark's folder.
    const std::filesystem::path build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    // The path is relative to the build folder, found as the executable's grandparent directory.
    return (build / "media/music/exploration_music.ogg").string();
}

void Mix(benchmark::State& state, int voices, float lowGain)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvane_mixer_bench";
    std::filesystem::create_directories(folder);
    // The raw pointer is taken before ownership moves into the system, so the loop can pull mixed
    // frames directly.
    auto output = std::make_unique<PullSoundOutput>();
    PullSoundOutput* pull = output.get();
    SoftwareSoundSystem system(std::move(output));
    system.Init(64, kSoundInitNormal, nullptr);

    DspHandle compressor;
    DspHandle paramEq;
    DspHandle threeBand;
    system.CreateDSPByType(SOUND_DSP_TYPE__COMPRESSOR, &compressor);
    system.CreateDSPByType(SOUND_DSP_TYPE__PARAMEQ, &paramEq);
    system.CreateDSPByType(SOUND_DSP_TYPE__THREE_EQ, &threeBand);
    // The five compressor parameters are set by index 0 to 4, in order.
    const float compressorValues[] = {-6.0f, 2.0f, 20.0f, 250.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        system.DspSetParameterFloat(compressor, i, compressorValues[i]);
    }
    // The first three-band value is lowGain. With every band at 0 dB the equaliser is skipped,
    // which is why the low-cut variant passes -6.
    const float threeBandValues[] = {lowGain, 0.0f, 0.0f, 400.0f, 4000.0f};
    for (int i = 0; i < 5; ++i) {
        system.DspSetParameterFloat(threeBand, i, threeBandValues[i]);
    }
    system.DspSetParameterInt(threeBand, SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE, 1);
    system.DspSetParameterFloat(paramEq, SOUND_PARAMEQ_PARAM__CENTER, 8500.0f);
    system.DspSetParameterFloat(paramEq, SOUND_PARAMEQ_PARAM__BANDWIDTH, 1.5f);
    system.DspSetParameterFloat(paramEq, SOUND_PARAMEQ_PARAM__GAIN, -4.0f);
    ChannelGroupHandle sfx;
    system.CreateChannelGroup("sfx", &sfx);
    system.ChannelGroupSetVolume(sfx, 0.5f);

    std::vector<SoundHandle> effects;
    for (int i = 0; i < 4; ++i) {
        SoundHandle sound;
        system.CreateStream(WriteEffect(folder, i), kSoundMode2D, &sound);
        system.SoundSetMode(sound, kSoundModeLoopNormal);
        effects.push_back(sound);
    }
    for (int v = 0; v < voices; ++v) {
        ChannelHandle channel;
        system.PlaySound(effects[static_cast<std::size_t>(v) % effects.size()], sfx, false, &channel);
        system.ChannelAddDSP(channel, 0, compressor);
        system.ChannelAddDSP(channel, 2, paramEq);
        system.ChannelAddDSP(channel, 1, threeBand);
        // Each voice gets its own pitch: voice 0 at 0.9 and voice 31 at 1.21.
        system.ChannelSetPitch(channel, 0.9f + 0.01f * static_cast<float>(v));
        system.ChannelSetVolume(channel, 0.3f);
    }
    SoundHandle music;
    if (system.CreateStream(MusicFile(), kSoundMode2D, &music) != SOUND_RESULT__OK) {
        state.SkipWithError("no media/music/exploration_music.ogg in the build");
        return;
    }
    system.SoundSetMode(music, kSoundModeLoopNormal);
    ChannelHandle musicChannel;
    // The music plays with an empty group handle rather than on sfx, so the sfx volume of 0.5 is
    // not applied to it.
    system.PlaySound(music, {}, false, &musicChannel);
    system.ChannelSetVolume(musicChannel, 0.05f);
    system.Update();

    // Room for 1024 frames of two floats each, the largest chunk pulled.
    std::vector<float> buffer(2 * 1024);
    for (auto _ : state) {
        // 48000 frames per pass: 46 full chunks (47104 frames) and then a final chunk of 896, 47
        // pulls in all.
        for (int done = 0; done < 48000; done += 1024) {
            pull->Pull(buffer.data(), std::min(1024, 48000 - done));
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    std::filesystem::remove_all(folder);
}

void BM_MixOneSecond32VoicesAndMusic(benchmark::State& state)
{
    Mix(state, 32, 0.0f);
}
BENCHMARK(BM_MixOneSecond32VoicesAndMusic)->Unit(benchmark::kMillisecond);

void BM_MixOneSecond4VoicesAndMusic(benchmark::State& state)
{
    Mix(state, 4, 0.0f);
}
BENCHMARK(BM_MixOneSecond4VoicesAndMusic)->Unit(benchmark::kMillisecond);

// The three-band equaliser is skipped at 0 dB in every band; with a band turned down it filters.
void BM_MixOneSecond32VoicesLowCutAndMusic(benchmark::State& state)
{
    Mix(state, 32, -6.0f);
}
BENCHMARK(BM_MixOneSecond32VoicesLowCutAndMusic)->Unit(benchmark::kMillisecond);

} // namespace
