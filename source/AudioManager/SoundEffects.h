#pragma once
// The three effects the mixer puts into channels: compressor, parametric equaliser and three-band
// equaliser. One SoundEffect holds an effect's parameters and filter coefficients; every channel
// that carries it keeps its own SoundEffectState (filter memories, envelope), so one effect object
// serves any number of channels without their signals meeting.

#include "AudioManager/SoundSystem.h"

// Biquad sections a three-band equaliser needs at most per side (48 dB per octave).
constexpr int kSoundEffectMaxSections = 18;

struct SoundBiquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;   // a0 normalised to 1
};

struct SoundEffectState {
    float envelope = 0.0f;   // compressor: peak envelope of both sides
    float gain = 1.0f;       // compressor: smoothed gain (before make-up) at the end of the last step
    double memory[kSoundEffectMaxSections][2][2] = {};   // [section][side][z1, z2]
};

class SoundEffect {
public:
    // The effect of one of the SoundDspType values at the given mixer rate, at its default
    // parameters. Check IsKnownType first: any other type makes an effect that passes sound through.
    SoundEffect(int type, int sampleRate);
    static bool IsKnownType(int type);

    int Type() const { return m_type; }
    // An index the effect doesn't have, a value outside the parameter's range, a NaN or the wrong
    // kind (float/int) gives SOUND_RESULT__ERR_INVALID_PARAM and changes nothing.
    SoundResult SetParameterFloat(int index, float value);
    SoundResult SetParameterInt(int index, int value);
    float GetParameterFloat(int index) const;
    int GetParameterInt(int index) const;

    // Runs the effect over frames of interleaved stereo, in place.
    void Process(SoundEffectState& state, float* stereo, int frames) const;

private:
    void UpdateCoefficients();
    void ProcessCompressor(SoundEffectState& state, float* stereo, int frames) const;
    void ProcessParamEq(SoundEffectState& state, float* stereo, int frames) const;
    void ProcessThreeEq(SoundEffectState& state, float* stereo, int frames) const;

    int m_type = 0;
    int m_sampleRate = 48000;
    float m_parameters[6] = {};
    int m_slope = 1;

    // Derived values.
    bool m_passThrough = false;
    float m_thresholdLinear = 1.0f;
    float m_exponent = 0.0f;   // gain = (envelope / threshold) ^ exponent above the threshold
    float m_makeupLinear = 1.0f;
    float m_releaseCoefficient = 0.0f;       // envelope fall per frame
    float m_attackStepCoefficient = 0.0f;    // gain approach per control step while turning down
    float m_releaseStepCoefficient = 0.0f;   // and while coming back up
    SoundBiquad m_peak;
    // Three-band: low-pass and high-pass at each crossover, and the all-pass that keeps the low band
    // in phase with the two bands split at the high crossover.
    int m_crossoverSections = 0;   // sections of one Butterworth filter; the crossovers use each twice
    SoundBiquad m_lowPassLow[4];
    SoundBiquad m_highPassLow[4];
    SoundBiquad m_lowPassHigh[4];
    SoundBiquad m_highPassHigh[4];
    SoundBiquad m_allPassHigh[2];
    float m_highBandSign = 1.0f;   // odd-order crossovers sum flat only with the high side inverted
    float m_bandGains[3] = {1.0f, 1.0f, 1.0f};
};
