// The sound effects the two sound definition documents name: every "path" in media/sounds/sfx.json
// and foley.json, synthesised as mono 16-bit 44.1 kHz WAV under 2 s. Each is shaped after its name
// (steps are noise crunches, hits thumps, swords metal, menus blips, fanfares arpeggios, ...).
#include "AudioManager/AudioManager.h"
#include "MediaGenerator.h"
#include "SoundFiles.h"
#include "SoundSynth.h"

#include <rapidjson/document.h>
#include <sndfile.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Synthesises a WAV file for each sound path listed in two JSON definition documents under the
// media root. GenerateSoundEffects gathers the paths into a sorted set, rejects any path that is
// not a plain relative name, and creates the directories it needs. It hands each file's stem to
// Synthesise, which picks a recipe by substring match on that stem. Each recipe mixes tones,
// noise, sweeps, metal partials and plucked strings into one Clip buffer, which is then normalised
// and faded out. Every random choice is seeded from a hash of the stem, so the same name always
// gives the same samples.
constexpr int kRate = 44100;
// Cap on every clip's length: 1.9 s is 83790 samples, and any component that would run past it is
// cut off.
constexpr double kMaxSeconds = 1.9;

// A clip being built: components are added at a start time, all into one mono buffer.
class Clip {
public:
    // The sample count is truncated, so Clip(0.35) holds 15435 samples. Longer requests are
    // clamped, so Clip(5.0) still holds 83790.
    Clip(double seconds, std::uint32_t seed)
        : m_samples(static_cast<std::size_t>(std::min(seconds, kMaxSeconds) * kRate), 0.0f)
        , m_noise(seed)
    {
    }

    // Reports the clamped duration, not the requested one: Clip(5.0, s).Length() is 1.9.
    double Length() const { return static_cast<double>(m_samples.size()) / kRate; }

    // A tone gliding exponentially from f0 to f1, with a linear attack and an exponential decay.
    void Tone(double start, double seconds, double f0, double f1, char wave, float amp, double attack, double decay)
    {
        // The phase is accumulated sample by sample rather than computed as f*t. This keeps the
        // waveform continuous while the frequency changes during a glide.
        double phase = 0.0;
        ForEach(start, seconds, [&](double t, float& out) {
            // Exponential glide: with f0 = 140 and f1 = 90, halfway through the frequency is 140 *
            // (90/140)^0.5 ≈ 112 Hz. When f0 equals f1 the pitch stays fixed. f0 must be nonzero
            // because it is a divisor.
            const double f = f0 * std::pow(f1 / f0, std::min(t / seconds, 1.0));
            // This per-sample phase step also goes to Square and Saw.
            const double dt = f / kRate;
            phase += dt;
            float v = 0.0f;
            // 's' gives a sine, 't' a triangle and 'q' a square. Any other character, such as the
            // 'w' some recipes pass, falls through to a saw.
            switch (wave) {
            case 's': v = synth::Sine(phase); break;
            case 't': v = synth::Triangle(phase); break;
            case 'q': v = synth::Square(phase, dt); break;
            default: v = synth::Saw(phase, dt); break;
            }
            // Components add into what is already in the buffer, so overlapping calls mix
            // together. Clipping is dealt with later in Finish.
            out += amp * v * synth::Pluck(t, attack, decay);
        });
    }

    // Noise between two one-pole filters, with a linear attack and an exponential decay.
    void Noise(double start, double seconds, float amp, double lowCut, double highCut, double attack, double decay)
    {
        // The filters are created fresh on each call, so no filter state carries over between
        // components. The noise itself comes from the clip's shared generator, so each call moves
        // that stream forward.
        synth::HighPass high(lowCut, kRate);
        synth::LowPass low(highCut, kRate);
        synth::LowPass low2(highCut, kRate);
        ForEach(start, seconds, [&](double t, float& out) {
            out += amp * low2(low(high(m_noise.Next()))) * synth::Pluck(t, attack, decay);
        });
    }

    // A filtered noise swell: the band sweeps from one cut-off to another (whooshes, wind).
    void Whoosh(double start, double seconds, float amp, double from, double to)
    {
        // The high-pass stays at 0.3 of the starting cut-off: a sweep from 300 Hz removes content
        // below about 90 Hz.
        synth::LowPass low(from, kRate);
        synth::HighPass high(from * 0.3, kRate);
        ForEach(start, seconds, [&](double t, float& out) {
            const double u = t / seconds;
            // The low-pass cut-off is reset on every sample. For a sweep from 800 to 3000, halfway
            // gives 800 * 3.75^0.5 ≈ 1549 Hz.
            low.Set(from * std::pow(to / from, u), kRate);
            // sin(pi*u) rises from 0 to 1 and back to 0 over the component. Squaring it gives a
            // softer start and end with the peak in the middle.
            const float env = static_cast<float>(std::sin(std::numbers::pi * u));
            out += amp * low(high(m_noise.Next())) * env * env;
        });
    }

    // Inharmonic partials with a long ring: anvils, armour, swords.
    void Metal(double start, double seconds, double base, float amp, double decay)
    {
        // Each partial is quieter and shorter than the one before: partial i gets amp/(1+0.6i) and
        // decay/(1+0.4i). Partial 5 therefore has a quarter of the amplitude and a third of the
        // decay. For base 820 the first partials are 820, 1303.8 and 1754.8 Hz.
        static const double kRatios[] = {1.0, 1.59, 2.14, 2.76, 3.47, 4.43};
        for (int i = 0; i < 6; ++i) {
            Tone(start, seconds, base * kRatios[i], base * kRatios[i], 's', amp / (1.0f + i * 0.6f), 0.001,
                 decay / (1.0 + i * 0.4));
        }
    }

    // A plucked string (Karplus-Strong).
    void String(double start, double seconds, double frequency, float amp)
    {
        // The delay-line length sets the pitch: 44100/196 truncates to 225 samples, giving about
        // 196 Hz. The minimum of 2 keeps the next index different from the current one.
        const int period = std::max(2, static_cast<int>(kRate / frequency));
        std::vector<float> line(static_cast<std::size_t>(period));
        for (float& s : line) {
            // The line starts filled with noise from the shared generator, so the pluck's timbre
            // depends on the seed.
            s = m_noise.Next();
        }
        std::size_t i = 0;
        ForEach(start, seconds, [&](double, float& out) {
            const std::size_t next = (i + 1) % line.size();
            const float v = line[i];
            // Averaging neighbouring samples damps the high partials on each pass round the line.
            // The 0.996 factor removes a little energy each time, so the string dies away.
            line[i] = 0.996f * 0.5f * (line[i] + line[next]);
            i = next;
            out += amp * v;
        });
    }

    // Notes one after another (MIDI numbers), each `step` seconds apart.
    void Arpeggio(double start, const std::vector<double>& notes, double step, char wave, float amp, double decay)
    {
        // Each note starts `step` seconds after the last and lasts 1.5 × decay, so notes overlap
        // whenever step < 1.5 × decay. For example, step 0.12 with decay 0.4 gives 0.6 s notes.
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const double f = synth::MidiToHz(notes[i]);
            Tone(start + i * step, decay * 1.5, f, f, wave, amp, 0.005, decay);
        }
    }

    std::vector<float> Finish()
    {
        // Scaling happens before the fade, so the fade works on the final levels.
        synth::Normalise(m_samples, 0.8f);
        // A short fade at the end so that no clip stops with a click.
        const std::size_t fade = std::min<std::size_t>(m_samples.size(), kRate / 100);
        for (std::size_t i = 0; i < fade; ++i) {
            // The gain rises toward the end of the buffer: the last sample is multiplied by 0 and
            // the 441st from the end by 440/441.
            m_samples[m_samples.size() - 1 - i] *= static_cast<float>(i) / fade;
        }
        // Returns a copy of the member, so the clip stays usable afterwards.
        return m_samples;
    }

    // Recipes draw random start times and frequencies from this same seeded stream. Reordering
    // calls therefore changes later values.
    synth::Noise& Random() { return m_noise; }

private:
    // The body receives time measured from the component's own start, not from the start of the
    // clip. Envelopes and glides therefore always begin at zero.
    void ForEach(double start, double seconds, const std::function<void(double, float&)>& body)
    {
        // A negative start is clamped to the first sample.
        const std::size_t first = static_cast<std::size_t>(std::max(0.0, start) * kRate);
        const std::size_t count = static_cast<std::size_t>(seconds * kRate);
        // Writing stops at the end of the buffer. For example, the chest_open arpeggio's last note
        // starts at 1.03 s, lasts 0.45 s and is cut at the clip's 1.2 s end.
        for (std::size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
            body(static_cast<double>(i) / kRate, m_samples[first + i]);
        }
    }

    std::vector<float> m_samples;
    synth::Noise m_noise;
};

std::uint32_t Hash(const std::string& text)
{
    // 32-bit FNV-1a: XOR in each byte, then multiply by the FNV prime.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

bool Has(const std::string& name, const char* word)
{
    // This matches anywhere in the name, so the branch order in Synthesise decides between
    // overlapping keys. For example, sword_hit is tested before hit_, and turn_start before turn_.
    return name.find(word) != std::string::npos;
}

// The variant number at the end of a name ("hit_2" -> 2), 1 without one.
int Variant(const std::string& name)
{
    // Only the last character counts: "hit_12" gives 2, "hit_0" gives 0, and a name ending in a
    // letter gives 1.
    const char last = name.empty() ? '1' : name.back();
    return last >= '0' && last <= '9' ? last - '0' : 1;
}

std::vector<float> Synthesise(const std::string& name)
{
    const int v = Variant(name);
    // Variant 3 is 2^(4/12) ≈ 1.26 times higher. Variant 0 gives about 0.891, lower than the
    // unnumbered sound.
    const double shift = std::pow(2.0, (v - 1) * 2.0 / 12.0);   // each variant two semitones up
    // Every branch below replaces this clip with its own length, reseeded from the same hash.
    Clip clip(1.0, Hash(name));

    // Footsteps and movement.
    if (Has(name, "step_grass") || Has(name, "grass_rustle")) {
        clip = Clip(0.35, Hash(name));
        for (int i = 0; i < 5; ++i) {
            // Five overlapping grains 30 ms apart. The variant raises the low cut, not the high
            // cut.
            clip.Noise(i * 0.03, 0.12, 0.6f, 1500.0 * shift, 7000.0, 0.002, 0.06);
        }
    } else if (Has(name, "step_sand")) {
        clip = Clip(0.3, Hash(name));
        clip.Noise(0.0, 0.25, 0.9f, 200.0, 2500.0 * shift, 0.01, 0.18);
    } else if (Has(name, "step_snow")) {
        clip = Clip(0.35, Hash(name));
        clip.Noise(0.0, 0.3, 0.7f, 600.0, 5000.0, 0.02, 0.2);
        for (int i = 0; i < 8; ++i) {
            // Here the shift widens the spacing of the crunches rather than raising their pitch.
            clip.Noise(0.02 + i * 0.025 * shift, 0.01, 0.5f, 3000.0, 9000.0, 0.0005, 0.005);
        }
    } else if (Has(name, "step_stone")) {
        clip = Clip(0.25, Hash(name));
        clip.Noise(0.0, 0.05, 0.8f, 1000.0, 8000.0, 0.0005, 0.02);
        clip.Tone(0.0, 0.15, 140.0 * shift, 90.0, 's', 0.7f, 0.001, 0.08);
    } else if (Has(name, "step_wood") || Has(name, "crate_knock")) {
        // Crate knocks come in pairs 0.18 s apart, giving a 0.56 s clip. Wooden steps get a single
        // knock in a 0.38 s clip.
        const int knocks = Has(name, "crate") ? 2 : 1;
        clip = Clip(0.2 + 0.18 * knocks, Hash(name));
        for (int k = 0; k < knocks; ++k) {
            clip.Tone(k * 0.18, 0.2, 320.0 * shift, 280.0 * shift, 't', 0.8f, 0.001, 0.07);
            clip.Noise(k * 0.18, 0.03, 0.5f, 800.0, 4000.0, 0.0005, 0.015);
        }
    } else if (Has(name, "slime_step")) {
        clip = Clip(0.4, Hash(name));
        clip.Tone(0.0, 0.35, 90.0, 260.0, 's', 0.9f, 0.02, 0.2);
        clip.Noise(0.0, 0.3, 0.2f, 100.0, 900.0, 0.02, 0.15);
    } else if (Has(name, "splash")) {
        clip = Clip(0.8, Hash(name));
        // The high cut is divided by the shift, so higher variants sound duller rather than
        // brighter.
        clip.Noise(0.0, 0.6, 0.8f, 400.0, 6000.0 / shift, 0.005, 0.35);
        for (int i = 0; i < 6; ++i) {
            const double f = 500.0 + 300.0 * clip.Random().Unit();
            clip.Tone(0.1 + i * 0.08, 0.1, f, f * 2.2, 's', 0.3f, 0.002, 0.05);
        }
    } else if (Has(name, "wing_flap")) {
        clip = Clip(0.6, Hash(name));
        for (int i = 0; i < 2; ++i) {
            clip.Whoosh(i * 0.25, 0.22, 1.0f, 300.0 * shift, 1200.0 * shift);
        }
    } else if (Has(name, "body_fall") || name == "land") {
        clip = Clip(0.6, Hash(name));
        clip.Tone(0.0, 0.4, 110.0, 45.0, 's', 1.0f, 0.002, 0.25);
        clip.Noise(0.0, 0.25, 0.5f, 80.0, 1500.0, 0.002, 0.12);
        if (Has(name, "body")) {
            clip.Tone(0.12, 0.3, 90.0, 40.0, 's', 0.6f, 0.002, 0.2);
        }
    } else if (name == "jump") {
        clip = Clip(0.35, Hash(name));
        clip.Tone(0.0, 0.3, 180.0, 620.0, 'q', 0.5f, 0.005, 0.2);
        clip.Whoosh(0.0, 0.25, 0.4f, 500.0, 2500.0);
    } else if (Has(name, "cloth_rustle") || Has(name, "tree_rustle")) {
        clip = Clip(0.9, Hash(name));
        // Tree rustles get more grains than cloth (30 against 14) and a higher low cut (2500
        // against 900 Hz).
        const int grains = Has(name, "tree") ? 30 : 14;
        for (int i = 0; i < grains; ++i) {
            clip.Noise(clip.Random().Unit() * 0.7, 0.08, 0.5f, Has(name, "tree") ? 2500.0 : 900.0, 8000.0, 0.005,
                       0.04);
        }
    } else if (Has(name, "chest_open")) {
        clip = Clip(1.2, Hash(name));
        // Two saws a few hertz apart beat against each other (140 against 143 at the start).
        clip.Tone(0.0, 0.7, 140.0, 210.0, 'w', 0.35f, 0.05, 0.6);
        clip.Tone(0.0, 0.7, 143.0, 215.0, 'w', 0.35f, 0.05, 0.6);
        clip.Noise(0.75, 0.05, 0.9f, 300.0, 3000.0, 0.001, 0.03);
        clip.Arpeggio(0.85, {72, 76, 79, 84}, 0.06, 's', 0.3f, 0.3);
    } else if (Has(name, "anvil_clang")) {
        clip = Clip(1.8, Hash(name));
        clip.Metal(0.0, 1.8, 820.0, 1.0f, 1.5);
    } else if (Has(name, "armor_mail")) {
        clip = Clip(0.6, Hash(name));
        for (int i = 0; i < 18; ++i) {
            const double f = 3000.0 + 3000.0 * clip.Random().Unit();
            clip.Tone(clip.Random().Unit() * 0.35, 0.15, f, f, 's', 0.25f, 0.0005, 0.05);
        }
        clip.Noise(0.0, 0.4, 0.2f, 4000.0, 10000.0, 0.01, 0.2);
    } else if (Has(name, "armor_plate")) {
        clip = Clip(0.8, Hash(name));
        clip.Metal(0.0, 0.8, 310.0, 1.0f, 0.5);
        clip.Noise(0.0, 0.05, 0.4f, 500.0, 6000.0, 0.0005, 0.02);
    } else if (Has(name, "float_hum")) {
        clip = Clip(1.5, Hash(name));
        clip.Tone(0.0, 1.5, 110.0, 110.0, 's', 0.6f, 0.3, 3.0);
        clip.Tone(0.0, 1.5, 111.5, 111.5, 's', 0.6f, 0.3, 3.0);
        clip.Tone(0.0, 1.5, 220.0, 220.0, 't', 0.2f, 0.3, 3.0);
    }
    // Combat.
    else if (Has(name, "sword_hit")) {
        clip = Clip(0.9, Hash(name));
        clip.Metal(0.0, 0.9, 1100.0 * shift, 0.8f, 0.6);
        clip.Tone(0.0, 0.2, 150.0, 60.0, 's', 0.8f, 0.001, 0.1);
        clip.Noise(0.0, 0.06, 0.6f, 2000.0, 10000.0, 0.0005, 0.03);
    } else if (Has(name, "hit_")) {
        clip = Clip(0.45, Hash(name));
        clip.Tone(0.0, 0.3, 160.0 * shift, 50.0, 's', 1.0f, 0.001, 0.15);
        clip.Noise(0.0, 0.12, 0.7f, 200.0, 3000.0 * shift, 0.0005, 0.06);
    } else if (Has(name, "swing") || Has(name, "throw_item") || Has(name, "evade") || name == "miss") {
        clip = Clip(0.45, Hash(name));
        // Evade always sweeps to 5000 Hz. Other sweeps scale 3500 Hz by the variant, and a miss
        // lasts longer (0.4 s against 0.3).
        const double top = Has(name, "evade") ? 5000.0 : 3500.0 * shift;
        clip.Whoosh(0.0, Has(name, "miss") ? 0.4 : 0.3, 1.0f, 400.0, top);
    } else if (Has(name, "shield_block") || name == "defend") {
        clip = Clip(0.8, Hash(name));
        clip.Metal(0.0, 0.8, 450.0, 1.0f, 0.45);
        clip.Tone(0.0, 0.2, 120.0, 70.0, 's', 0.6f, 0.001, 0.1);
    } else if (Has(name, "arrow_release")) {
        clip = Clip(0.7, Hash(name));
        clip.String(0.0, 0.6, 196.0, 0.9f);
        clip.Whoosh(0.05, 0.3, 0.6f, 1500.0, 6000.0);
    } else if (Has(name, "bow_draw")) {
        clip = Clip(0.8, Hash(name));
        clip.Tone(0.0, 0.7, 160.0, 260.0, 'w', 0.3f, 0.2, 1.5);
        clip.Noise(0.0, 0.7, 0.15f, 1500.0, 5000.0, 0.2, 1.0);
    } else if (Has(name, "knockout") || name == "death") {
        clip = Clip(1.4, Hash(name));
        // Both share the 1.4 s clip. Death is a falling arpeggio; knockout is a falling square
        // with a low thump.
        if (name == "death") {
            clip.Arpeggio(0.0, {64, 63, 60, 55}, 0.25, 't', 0.6f, 0.5);
        } else {
            clip.Tone(0.0, 0.9, 600.0, 120.0, 'q', 0.4f, 0.005, 0.6);
            clip.Tone(0.0, 0.3, 120.0, 50.0, 's', 0.8f, 0.001, 0.2);
        }
    } else if (Has(name, "charge")) {
        clip = Clip(1.2, Hash(name));
        clip.Tone(0.0, 1.1, 110.0, 440.0, 'w', 0.4f, 0.3, 2.0);
        clip.Tone(0.0, 1.1, 112.0, 446.0, 'w', 0.4f, 0.3, 2.0);
    } else if (Has(name, "teleport")) {
        clip = Clip(1.0, Hash(name));
        for (int i = 0; i < 4; ++i) {
            // Each of the four sweeps rises by a factor of 4, and each is pitched one multiple
            // higher than the last. The fourth goes from 1600 to 6400 Hz.
            clip.Tone(i * 0.12, 0.5, 400.0 * (1 + i), 1600.0 * (1 + i), 's', 0.3f, 0.01, 0.3);
        }
    } else if (Has(name, "steal")) {
        clip = Clip(0.6, Hash(name));
        clip.Arpeggio(0.0, {67, 71, 74, 79}, 0.05, 't', 0.6f, 0.12);
        clip.Whoosh(0.15, 0.25, 0.4f, 1000.0, 4000.0);
    }
    // Magic.
    else if (Has(name, "fireball_cast") || Has(name, "fire_hit")) {
        clip = Clip(1.1, Hash(name));
        clip.Noise(0.0, 1.0, 0.8f, 60.0, 1200.0, 0.08, 0.6);
        for (int i = 0; i < 25; ++i) {
            clip.Noise(clip.Random().Unit() * 0.8, 0.01, 0.6f, 2000.0, 9000.0, 0.0005, 0.006);
        }
        if (Has(name, "cast")) {
            clip.Whoosh(0.0, 0.6, 0.8f, 200.0, 3000.0);
        }
    } else if (Has(name, "blizzard_cast") || Has(name, "ice_hit")) {
        clip = Clip(1.2, Hash(name));
        clip.Whoosh(0.0, 1.1, 0.6f, 800.0, 5000.0);
        for (int i = 0; i < 12; ++i) {
            const double f = 2500.0 + 4000.0 * clip.Random().Unit();
            clip.Tone(clip.Random().Unit() * 0.8, 0.3, f, f, 's', 0.25f, 0.001, 0.15);
        }
    } else if (Has(name, "lightning_cast")) {
        clip = Clip(1.0, Hash(name));
        clip.Tone(0.0, 0.4, 2400.0, 80.0, 'w', 0.5f, 0.001, 0.3);
        clip.Noise(0.0, 0.9, 0.9f, 100.0, 8000.0, 0.001, 0.5);
    } else if (Has(name, "water_cast")) {
        clip = Clip(1.1, Hash(name));
        for (int i = 0; i < 10; ++i) {
            const double f = 300.0 + 500.0 * clip.Random().Unit();
            clip.Tone(i * 0.09, 0.12, f, f * 2.5, 's', 0.5f, 0.003, 0.07);
        }
        clip.Noise(0.0, 1.0, 0.2f, 300.0, 2000.0, 0.1, 0.8);
    } else if (Has(name, "heal_cast")) {
        clip = Clip(1.5, Hash(name));
        clip.Arpeggio(0.0, {60, 64, 67, 72, 76}, 0.1, 's', 0.4f, 0.8);
        clip.Arpeggio(0.05, {84, 88, 91}, 0.15, 's', 0.15f, 0.5);
    } else if (Has(name, "cast_start") || Has(name, "magic_hit")) {
        clip = Clip(0.9, Hash(name));
        for (int i = 0; i < 10; ++i) {
            const double f = 1500.0 + 2500.0 * clip.Random().Unit();
            // Hits glide down to 0.7 of the start frequency; casts rise to 1.3.
            clip.Tone(i * 0.05, 0.3, f, f * (Has(name, "hit") ? 0.7 : 1.3), 's', 0.3f, 0.002, 0.2);
        }
        if (Has(name, "hit")) {
            clip.Tone(0.0, 0.3, 180.0, 70.0, 's', 0.7f, 0.001, 0.15);
        }
    } else if (Has(name, "no_magic")) {
        clip = Clip(0.7, Hash(name));
        clip.Tone(0.0, 0.6, 700.0, 150.0, 'q', 0.4f, 0.005, 0.4);
        clip.Noise(0.1, 0.5, 0.3f, 2000.0, 7000.0, 0.01, 0.3);
    }
    // Interface and game flow.
    else if (Has(name, "menu_hover") || Has(name, "slider_tick") || Has(name, "cursor_move") || Has(name, "menu_change")) {
        clip = Clip(0.12, Hash(name));
        // The keys are checked in order: hover 1800, slider 2600, cursor 1200, otherwise
        // (menu_change) 1500 Hz.
        const double f = Has(name, "hover") ? 1800.0 : Has(name, "slider") ? 2600.0 : Has(name, "cursor") ? 1200.0 : 1500.0;
        clip.Tone(0.0, 0.1, f, f, 'q', 0.5f, 0.001, 0.04);
    } else if (Has(name, "menu_press") || Has(name, "menu_back")) {
        clip = Clip(0.25, Hash(name));
        const bool back = Has(name, "back");
        // Back plays the same two notes in reverse order.
        clip.Arpeggio(0.0, back ? std::vector<double> {79, 72} : std::vector<double> {72, 79}, 0.06, 'q', 0.5f, 0.06);
    } else if (Has(name, "cursor_blocked") || Has(name, "invalid")) {
        clip = Clip(0.35, Hash(name));
        clip.Tone(0.0, 0.12, 140.0, 140.0, 'w', 0.5f, 0.002, 0.2);
        clip.Tone(0.15, 0.12, 110.0, 110.0, 'w', 0.5f, 0.002, 0.2);
    } else if (Has(name, "camera_rotate")) {
        clip = Clip(0.5, Hash(name));
        clip.Whoosh(0.0, 0.45, 0.8f, 300.0, 1500.0);
    } else if (Has(name, "camera_tilt") || Has(name, "camera_zoom")) {
        clip = Clip(0.35, Hash(name));
        // Names containing _up or _in rise from 400 to 800 Hz. All others fall from 800 to 400 Hz.
        const bool up = Has(name, "_up") || Has(name, "_in");
        clip.Tone(0.0, 0.3, up ? 400.0 : 800.0, up ? 800.0 : 400.0, 's', 0.5f, 0.02, 0.25);
        clip.Whoosh(0.0, 0.3, 0.3f, up ? 500.0 : 2000.0, up ? 2000.0 : 500.0);
    } else if (Has(name, "dialog_blip")) {
        clip = Clip(0.08, Hash(name));
        const double f = 600.0 * shift;
        clip.Tone(0.0, 0.06, f, f, 'q', 0.5f, 0.001, 0.03);
    } else if (Has(name, "level_up") || Has(name, "victory") || Has(name, "battle_start")) {
        clip = Clip(1.8, Hash(name));
        if (Has(name, "victory")) {
            clip.Arpeggio(0.0, {60, 64, 67, 72, 72, 76, 79, 84}, 0.12, 'w', 0.35f, 0.4);
        } else if (Has(name, "battle_start")) {
            clip.Arpeggio(0.0, {55, 55, 55, 60}, 0.15, 'w', 0.45f, 0.3);
            clip.Noise(0.0, 1.0, 0.3f, 100.0, 4000.0, 0.001, 0.5);
        } else {
            clip.Arpeggio(0.0, {60, 64, 67, 72, 76, 79, 84}, 0.08, 'q', 0.3f, 0.35);
        }
    } else if (Has(name, "defeat")) {
        clip = Clip(1.8, Hash(name));
        clip.Arpeggio(0.0, {67, 63, 60, 55, 51}, 0.25, 't', 0.5f, 0.6);
    } else if (Has(name, "experience") || Has(name, "job_points") || Has(name, "item_get")) {
        clip = Clip(0.8, Hash(name));
        if (Has(name, "item")) {
            clip.Arpeggio(0.0, {69, 73, 76, 81}, 0.07, 'q', 0.4f, 0.3);
        } else if (Has(name, "job")) {
            clip.Arpeggio(0.0, {76, 83}, 0.1, 's', 0.6f, 0.35);
        } else {
            clip.Tone(0.0, 0.5, 800.0, 1600.0, 's', 0.5f, 0.005, 0.3);
            clip.Arpeggio(0.2, {84, 88}, 0.08, 's', 0.3f, 0.25);
        }
    } else if (Has(name, "equip_legendary")) {
        clip = Clip(1.6, Hash(name));
        clip.Arpeggio(0.0, {72, 76, 79, 83, 86, 91}, 0.09, 's', 0.35f, 0.7);
        for (int i = 0; i < 15; ++i) {
            const double f = 3000.0 + 4000.0 * clip.Random().Unit();
            clip.Tone(0.3 + clip.Random().Unit() * 0.8, 0.2, f, f, 's', 0.15f, 0.001, 0.1);
        }
    } else if (Has(name, "equipment_break")) {
        clip = Clip(0.9, Hash(name));
        clip.Noise(0.0, 0.6, 0.9f, 300.0, 9000.0, 0.0005, 0.3);
        clip.Metal(0.0, 0.7, 700.0, 0.6f, 0.3);
    } else if (Has(name, "equipment_broken")) {
        clip = Clip(0.5, Hash(name));
        clip.Tone(0.0, 0.4, 90.0, 70.0, 'w', 0.6f, 0.002, 0.25);
        clip.Noise(0.0, 0.1, 0.4f, 100.0, 1500.0, 0.001, 0.05);
    } else if (name == "equip") {
        clip = Clip(0.5, Hash(name));
        clip.Noise(0.0, 0.03, 0.6f, 1000.0, 8000.0, 0.0005, 0.015);
        clip.Arpeggio(0.03, {76, 81}, 0.07, 's', 0.5f, 0.2);
    } else if (Has(name, "place_confirm")) {
        clip = Clip(0.6, Hash(name));
        clip.Tone(0.0, 0.2, 150.0, 80.0, 's', 0.8f, 0.001, 0.1);
        clip.Arpeggio(0.05, {72, 79}, 0.08, 's', 0.4f, 0.25);
    } else if (Has(name, "place_swap")) {
        clip = Clip(0.45, Hash(name));
        clip.Whoosh(0.0, 0.18, 0.7f, 800.0, 3000.0);
        clip.Whoosh(0.2, 0.18, 0.7f, 3000.0, 800.0);
    } else if (Has(name, "place_undo")) {
        clip = Clip(0.3, Hash(name));
        clip.Tone(0.0, 0.25, 900.0, 300.0, 'q', 0.4f, 0.002, 0.15);
    } else if (Has(name, "quest_board")) {
        clip = Clip(0.7, Hash(name));
        clip.Noise(0.0, 0.35, 0.6f, 1500.0, 7000.0, 0.02, 0.2);
        clip.Tone(0.4, 0.1, 2000.0, 2000.0, 's', 0.4f, 0.0005, 0.05);
        clip.Tone(0.4, 0.15, 200.0, 120.0, 's', 0.5f, 0.0005, 0.06);
    } else if (Has(name, "turn_start")) {
        clip = Clip(1.2, Hash(name));
        clip.Metal(0.0, 1.2, 660.0, 0.8f, 1.0);
    } else if (Has(name, "turn_")) {
        clip = Clip(0.6, Hash(name));
        const double f = 880.0 * shift;
        clip.Tone(0.0, 0.5, f, f, 's', 0.6f, 0.003, 0.35);
        clip.Tone(0.0, 0.5, f * 2.0, f * 2.0, 's', 0.2f, 0.003, 0.2);
    } else {
        // Anything not yet known still gets its own recognisable tone.
        const double f = 300.0 + Hash(name) % 900;
        clip = Clip(0.4, Hash(name));
        clip.Tone(0.0, 0.35, f, f * 1.5, 't', 0.6f, 0.005, 0.2);
    }
    return clip.Finish();
}

// A sound path is written below media/ only when each of its parts is a plain name.
bool SafeRelativePath(const std::string& path)
{
    // Splits on '/'. A leading slash or a doubled slash produces an empty part and is rejected.
    // getline produces no part after a trailing slash.
    std::stringstream parts(path);
    std::string part;
    int count = 0;
    while (std::getline(parts, part, '/')) {
        ++count;
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        for (char c : part) {
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) {
                return false;
            }
        }
    }
    // An empty path yields no parts and is rejected.
    return count > 0;
}

bool GenerateSoundEffects(const std::string& root)
{
    // A set, so a path listed in both documents is written once, in sorted order.
    std::set<std::string> paths;
    for (const char* document : {"sounds/sfx.json", "sounds/foley.json"}) {
        std::ifstream in(root + "/" + document);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document json;
        json.Parse(text.str().c_str());
        // Failing to open or parse either document aborts the whole run before any file is
        // written.
        if (!in || json.HasParseError()) {
            std::cerr << "mediagen: cannot read " << root << "/" << document << std::endl;
            return false;
        }
        CollectDefinitionPaths(json, paths);
    }
    bool ok = true;
    for (const std::string& path : paths) {
        // A rejected path marks the run as failed, but the remaining paths are still written.
        if (!SafeRelativePath(path)) {
            std::cerr << "mediagen: skipping sound path " << path << std::endl;
            ok = false;
            continue;
        }
        const std::filesystem::path file = std::filesystem::path(root) / path;
        // This overload throws if the directories cannot be created.
        std::filesystem::create_directories(file.parent_path());
        // The recipe is chosen from the stem, so "sounds/hit_2.wav" becomes "hit_2", variant 2.
        // The write comes before `&& ok`, so an earlier failure does not skip later files.
        ok = WriteSoundFile(file.string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, Synthesise(file.stem().string())) &&
             ok;
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("sound effects", GenerateSoundEffects);
