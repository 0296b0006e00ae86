// The six music loops of media/music/: stereo Ogg Vorbis at 48 kHz, 20-40 s each, near full scale
// (the game plays music at most at a tenth of full volume). Each is a short arrangement (pad, bass,
// arpeggio, lead, drums) in its own key, tempo and mood; note tails wrap around to the start, so
// every file loops without a seam.
#include "MediaGenerator.h"
#include "SoundFiles.h"
#include "SoundSynth.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;

enum class Bass { Whole, Pulse, RootFifth };
enum class Drums { None, Light, Full, Hand, Heavy };

struct Track {
    const char* file;
    double bpm;
    int bars;
    int root;                      // MIDI note of the key
    std::vector<int> scale;        // seven steps
    std::vector<int> progression;  // scale degree of each bar's chord, repeated
    Bass bass;
    Drums drums;
    char lead;                     // 's' sine, 't' triangle, 'q' square, 'w' saw
    bool vibrato;
    std::uint32_t seed;
};

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kPhrygianDominant = {0, 1, 4, 5, 7, 8, 10};

const Track kTracks[] = {
    {"exploration_music.ogg", 84.0, 8, 60, kMajor, {0, 4, 5, 3}, Bass::Whole, Drums::None, 't', false, 11},
    {"placement_music.ogg", 96.0, 12, 62, kDorian, {0, 3, 0, 6}, Bass::Pulse, Drums::Light, 's', false, 23},
    {"battle_grass.ogg", 132.0, 16, 55, kMajor, {0, 3, 4, 0, 5, 3, 4, 4}, Bass::RootFifth, Drums::Full, 'q', false, 37},
    {"battle_forest.ogg", 120.0, 16, 64, kMinor, {0, 5, 2, 6}, Bass::RootFifth, Drums::Full, 's', true, 41},
    {"battle_sand.ogg", 112.0, 12, 57, kPhrygianDominant, {0, 1, 0, 6}, Bass::Pulse, Drums::Hand, 't', true, 53},
    {"battle_cave.ogg", 100.0, 12, 49, kMinor, {0, 3, 0, 4}, Bass::Whole, Drums::Heavy, 'w', false, 67},
};

// A stereo loop: everything written past the end continues at the start.
class Loop {
public:
    explicit Loop(std::size_t frames)
        : m_left(frames, 0.0f)
        , m_right(frames, 0.0f)
    {
    }

    std::size_t Frames() const { return m_left.size(); }

    // One note: attack, sustain while held, then an exponential release; pan -1 (left) to 1.
    // Oscillators and envelopes run as recurrences: this runs for every note of every build.
    void Note(double start, double held, double frequency, char wave, float amp, float pan, double attack,
              double release, bool vibrato = false)
    {
        const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
        const float left = amp * static_cast<float>(std::cos(angle));
        const float right = amp * static_cast<float>(std::sin(angle));
        const std::size_t count = static_cast<std::size_t>((held + release) * kRate);
        const std::size_t heldFrames = static_cast<std::size_t>(held * kRate);
        const float attackStep = 1.0f / static_cast<float>(std::max(1.0, attack * kRate));
        const float releaseFactor = static_cast<float>(std::exp(-6.9 / (release * kRate)));
        const double dt = frequency / kRate;
        // Sine by a rotating phasor.
        const double c = std::cos(synth::kTwoPi * dt);
        const double s = std::sin(synth::kTwoPi * dt);
        double x = 1.0;
        double y = 0.0;
        // Vibrato: 5.5 Hz, also by a phasor, from 0.15 s on.
        const double vc = std::cos(synth::kTwoPi * 5.5 / kRate);
        const double vs = std::sin(synth::kTwoPi * 5.5 / kRate);
        double vx = 1.0;
        double vy = 0.0;
        const std::size_t vibratoFrom = static_cast<std::size_t>(0.15 * kRate);
        double phase = 0.0;
        float env = 0.0f;
        std::size_t at = Index(start);
        for (std::size_t i = 0; i < count; ++i) {
            if (i < heldFrames) {
                env = std::min(1.0f, env + attackStep);
            } else {
                env *= releaseFactor;
            }
            double step = dt;
            if (vibrato && i >= vibratoFrom) {
                step *= 1.0 + 0.006 * vy;
            }
            float v = 0.0f;
            switch (wave) {
            case 's':
                if (vibrato) {
                    v = synth::Sine(phase);
                } else {
                    v = static_cast<float>(y);
                    const double nx = x * c - y * s;
                    y = x * s + y * c;
                    x = nx;
                    if ((i & 1023) == 1023) {
                        const double norm = 1.0 / std::sqrt(x * x + y * y);
                        x *= norm;
                        y *= norm;
                    }
                }
                break;
            case 't': v = synth::Triangle(phase); break;
            case 'q': v = 0.5f * synth::Square(phase, step); break;
            default: v = 0.5f * synth::Saw(phase, step); break;
            }
            if (vibrato) {
                const double nvx = vx * vc - vy * vs;
                vy = vx * vs + vy * vc;
                vx = nvx;
            }
            phase += step;
            if (phase >= 1.0) {
                phase -= 1.0;
            }
            m_left[at] += v * env * left;
            m_right[at] += v * env * right;
            at = Next(at);
        }
    }

    // A drum: a sine falling from `from` towards `to` Hz plus noise through a high-pass, both decaying.
    void Drum(double start, double seconds, double from, double to, double sweepRate, float toneAmp, double toneDecay,
              float noiseAmp, double noiseCut, double noiseDecay, float pan, synth::Noise* noise)
    {
        const float l = (1.0f - pan) * 0.7f;
        const float r = (1.0f + pan) * 0.7f;
        synth::HighPass high(noiseCut, kRate);
        synth::HighPass high2(noiseCut, kRate);
        const double sweep = std::exp(-sweepRate / kRate);
        const float toneFall = static_cast<float>(std::exp(-6.9 / (toneDecay * kRate)));
        const float noiseFall = static_cast<float>(std::exp(-6.9 / (noiseDecay * kRate)));
        double excess = from - to;
        double phase = 0.0;
        float toneEnv = toneAmp;
        float noiseEnv = noiseAmp;
        std::size_t at = Index(start);
        for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * kRate); ++i) {
            phase += (to + excess) / kRate;
            excess *= sweep;
            float v = toneEnv * synth::Triangle(phase + 0.25);   // a triangle through 0: close enough to a sine
            if (noise) {
                v += noiseEnv * high2(high(noise->Next()));
            }
            toneEnv *= toneFall;
            noiseEnv *= noiseFall;
            m_left[at] += v * l;
            m_right[at] += v * r;
            at = Next(at);
        }
    }

    void Kick(double start, float amp) { Drum(start, 0.35, 120.0, 45.0, 30.0, amp, 0.35, 0.0f, 100.0, 0.1, 0.0f, nullptr); }
    void Snare(double start, float amp, synth::Noise& noise)
    {
        Drum(start, 0.2, 190.0, 190.0, 0.0, 0.4f * amp, 0.08, 0.7f * amp, 700.0, 0.18, 0.0f, &noise);
    }
    void Hat(double start, float amp, float pan, synth::Noise& noise)
    {
        Drum(start, 0.06, 0.0, 0.0, 0.0, 0.0f, 0.05, amp, 6000.0, 0.05, pan, &noise);
    }
    void Tom(double start, double pitch, float amp, float pan)
    {
        Drum(start, 0.3, pitch * 1.6, pitch, 25.0, amp, 0.25, 0.0f, 100.0, 0.1, pan, nullptr);
    }

    std::vector<float> Interleaved() const
    {
        std::vector<float> out(2 * Frames());
        for (std::size_t i = 0; i < Frames(); ++i) {
            out[2 * i] = m_left[i];
            out[2 * i + 1] = m_right[i];
        }
        return out;
    }

private:
    // Where a time falls in the loop; what runs past the end wraps to the start.
    std::size_t Index(double seconds) const { return static_cast<std::size_t>(seconds * kRate) % m_left.size(); }
    std::size_t Next(std::size_t index) const { return index + 1 == m_left.size() ? 0 : index + 1; }

    std::vector<float> m_left;
    std::vector<float> m_right;
};

// MIDI note of a scale degree (degrees past 6 climb octaves).
double Degree(const Track& track, int degree, int octave)
{
    const int wrapped = ((degree % 7) + 7) % 7;
    const int octaves = (degree - wrapped) / 7;
    return track.root + 12 * (octave + octaves) + track.scale[static_cast<std::size_t>(wrapped)];
}

std::vector<float> Compose(const Track& track)
{
    const double beat = 60.0 / track.bpm;
    const double bar = 4.0 * beat;
    Loop loop(static_cast<std::size_t>(track.bars * bar * kRate + 0.5));
    synth::Noise noise(track.seed);
    const bool battle = track.drums == Drums::Full || track.drums == Drums::Hand || track.drums == Drums::Heavy;

    // A two-bar melodic motif: offsets from the chord root on each eighth, -100 for a rest.
    std::vector<int> motif(16);
    for (int i = 0; i < 16; ++i) {
        const int choices[] = {0, 2, 4, 2, 7, 4, -100, 5, 1, 3};
        motif[static_cast<std::size_t>(i)] = choices[static_cast<int>(noise.Unit() * 10) % 10];
        if (i % 4 == 0 && motif[static_cast<std::size_t>(i)] == -100) {
            motif[static_cast<std::size_t>(i)] = 0;   // strong beats always sound
        }
    }

    for (int b = 0; b < track.bars; ++b) {
        const double at = b * bar;
        const int degree = track.progression[static_cast<std::size_t>(b) % track.progression.size()];

        // Pad: the chord held for the bar.
        for (int k = 0; k < 3; ++k) {
            const double note = Degree(track, degree + 2 * k, 0);
            loop.Note(at, bar * 0.95, synth::MidiToHz(note), 't', 0.1f, -0.4f + 0.4f * k, 0.25, 0.4);
        }

        // Bass.
        const double bassRoot = synth::MidiToHz(Degree(track, degree, -2));
        switch (track.bass) {
        case Bass::Whole: loop.Note(at, bar * 0.9, bassRoot, 's', 0.35f, 0.0f, 0.02, 0.3); break;
        case Bass::Pulse:
            for (int e = 0; e < 8; ++e) {
                loop.Note(at + e * beat / 2, beat * 0.3, bassRoot, 't', 0.3f, 0.0f, 0.005, 0.08);
            }
            break;
        case Bass::RootFifth:
            for (int q = 0; q < 4; ++q) {
                const double f = q % 2 == 0 ? bassRoot : synth::MidiToHz(Degree(track, degree + 4, -2));
                loop.Note(at + q * beat, beat * 0.7, f, 'w', 0.4f, 0.0f, 0.005, 0.1);
            }
            break;
        }

        // Arpeggio: chord tones rising on the eighths.
        for (int e = 0; e < 8; ++e) {
            const int step = e % 4 == 3 ? 2 : e % 4;
            const double note = Degree(track, degree + 2 * step, 1);
            loop.Note(at + e * beat / 2, 0.02, synth::MidiToHz(note), battle ? 'q' : 's', 0.08f,
                      e % 2 == 0 ? -0.5f : 0.5f, 0.004, battle ? 0.15 : 0.35);
        }

        // Lead: the motif over the chord, an octave up in the second half.
        const int octave = b >= track.bars / 2 ? 1 : 0;
        for (int e = 0; e < 8; ++e) {
            const int offset = motif[static_cast<std::size_t>((b % 2) * 8 + e)];
            if (offset == -100) {
                continue;
            }
            const double note = Degree(track, degree + offset, octave);
            loop.Note(at + e * beat / 2, beat * 0.4, synth::MidiToHz(note), track.lead, 0.16f, 0.1f, 0.01, 0.12,
                      track.vibrato);
        }

        // Drums.
        for (int e = 0; e < 8; ++e) {
            const double t = at + e * beat / 2;
            switch (track.drums) {
            case Drums::None: break;
            case Drums::Light:
                if (e % 2 == 1) {
                    loop.Hat(t, 0.15f, 0.3f, noise);
                }
                if (e == 0) {
                    loop.Kick(t, 0.4f);
                }
                break;
            case Drums::Full:
                loop.Hat(t, e % 2 == 0 ? 0.18f : 0.12f, 0.3f, noise);
                if (e == 0 || e == 4 || e == 5) {
                    loop.Kick(t, 0.7f);
                }
                if (e == 2 || e == 6) {
                    loop.Snare(t, 0.5f, noise);
                }
                break;
            case Drums::Hand:
                // A doum-tek figure on two hand drums.
                if (e == 0 || e == 5) {
                    loop.Tom(t, 90.0, 0.6f, -0.2f);
                }
                if (e == 2 || e == 3 || e == 6 || e == 7) {
                    loop.Tom(t, 260.0, 0.35f, 0.3f);
                }
                loop.Hat(t, 0.08f, -0.3f, noise);
                break;
            case Drums::Heavy:
                if (e == 0 || e == 3) {
                    loop.Kick(t, 0.9f);
                }
                if (e == 4) {
                    loop.Snare(t, 0.4f, noise);
                    loop.Tom(t, 70.0, 0.5f, 0.0f);
                }
                if (e == 7) {
                    // Water dripping in the cave.
                    const double f = 1800.0 + 900.0 * noise.Unit();
                    loop.Note(t, 0.01, f, 's', 0.08f, static_cast<float>(noise.Next()), 0.002, 0.15);
                }
                break;
            }
        }
    }
    std::vector<float> samples = loop.Interleaved();
    synth::Normalise(samples, 0.89f);
    return samples;
}

bool GenerateMusic(const std::string& root)
{
    const std::filesystem::path folder = std::filesystem::path(root) / "music";
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (const Track& track : kTracks) {
        // A lower quality encodes faster; music plays quietly under the effects anyway.
        ok = WriteSoundFile((folder / track.file).string(), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate, Compose(track),
                            0.3) &&
             ok;
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("music", GenerateMusic);
