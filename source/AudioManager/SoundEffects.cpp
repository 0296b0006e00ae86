/*
 * Implements the compressor, parametric equaliser and three-band equaliser. The setters check
 * values against per-type range tables, then UpdateCoefficients recomputes every derived value
 * (linear gains, smoothing coefficients, biquad sections, the pass-through flag), so Process only
 * reads the effect and writes the caller's SoundEffectState. The filter paths copy blocks of up to
 * 256 frames into double buffers and run transposed direct form II sections whose memories sit in
 * state.memory, one slot per section in a fixed order.
 */
#include "AudioManager/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Bounds are inclusive; initial is the value the constructor gives the parameter.
struct ParameterRange {
    float low;
    float high;
    float initial;
};

// Ranges and start values of the float parameters, by effect and index.
const ParameterRange kCompressorRanges[] = {
    {-60.0f, 0.0f, 0.0f},      // threshold, dB
    {1.0f, 50.0f, 2.5f},       // ratio
    {0.1f, 1000.0f, 20.0f},    // attack, ms
    {10.0f, 5000.0f, 100.0f},  // release, ms
    {-30.0f, 30.0f, 0.0f},     // make-up gain, dB
};
const ParameterRange kParamEqRanges[] = {
    {20.0f, 22000.0f, 8000.0f},   // centre, Hz
    {0.2f, 5.0f, 1.0f},           // bandwidth, octaves
    {-30.0f, 30.0f, 0.0f},        // gain, dB
};
const ParameterRange kThreeEqRanges[] = {
    {-80.0f, 10.0f, 0.0f},        // low gain, dB
    {-80.0f, 10.0f, 0.0f},        // mid gain
    {-80.0f, 10.0f, 0.0f},        // high gain
    {10.0f, 22000.0f, 400.0f},    // low crossover, Hz
    {10.0f, 22000.0f, 4000.0f},   // high crossover, Hz
};
// SetParameterInt accepts slope codes 0 to 2 only.
constexpr int kSlopeCodes = 3;   // 12, 24 and 48 dB per octave

// The stack buffers hold 2 * 256 doubles each, and the three-band path keeps three of them.
constexpr int kChunk = 256;
constexpr int kControlStep = 16;   // compressor gain is worked out every 16 frames and ramped between

// A null table for an unknown type is also what IsKnownType tests.
const ParameterRange* Ranges(int type, int& count)
{
    switch (type) {
    case SOUND_DSP_TYPE__COMPRESSOR: count = 5; return kCompressorRanges;
    case SOUND_DSP_TYPE__PARAMEQ: count = 3; return kParamEqRanges;
    case SOUND_DSP_TYPE__THREE_EQ: count = 5; return kThreeEqRanges;
    default: count = 0; return nullptr;
    }
}

// For example, -6 dB gives about 0.501 and +6 dB about 1.995.
double DbToLinear(double db)
{
    return std::pow(10.0, db / 20.0);
}

// Second-order sections by the bilinear transform with the cut-off pre-warped.
SoundBiquad Normalise(double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Dividing by a0 lets a section store five coefficients and run with a0 taken as 1.
    return SoundBiquad {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

SoundBiquad LowPass2(double frequency, double q, int rate)
{
    // w is the frequency in radians per sample; 1000 Hz at 48000 Hz gives about 0.1309.
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return Normalise((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

SoundBiquad HighPass2(double frequency, double q, int rate)
{
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return Normalise((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

SoundBiquad AllPass2(double frequency, double q, int rate)
{
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    // The numerator is the denominator reversed, so the section keeps every frequency's level and
    // shifts only its phase.
    return Normalise(1.0 - alpha, -2.0 * c, 1.0 + alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

// First-order sections (b2 = a2 = 0).
SoundBiquad LowPass1(double frequency, int rate)
{
    const double k = std::tan(std::numbers::pi * frequency / rate);
    // k = tan(pi f / rate) pre-warps the cut-off; both first-order filters share the pole a1 = (k
    // - 1) / (k + 1).
    return SoundBiquad {k / (k + 1.0), k / (k + 1.0), 0.0, (k - 1.0) / (k + 1.0), 0.0};
}

SoundBiquad HighPass1(double frequency, int rate)
{
    const double k = std::tan(std::numbers::pi * frequency / rate);
    return SoundBiquad {1.0 / (k + 1.0), -1.0 / (k + 1.0), 0.0, (k - 1.0) / (k + 1.0), 0.0};
}

SoundBiquad AllPass1(double frequency, int rate)
{
    const double k = std::tan(std::numbers::pi * frequency / rate);
    const double a = (k - 1.0) / (k + 1.0);
    // Here too the numerator (a, 1) is the denominator (1, a) reversed, giving an all-pass.
    return SoundBiquad {a, 1.0, 0.0, a, 0.0};
}

SoundBiquad PeakingEq(double frequency, double octaves, double gainDb, int rate)
{
    // a is the square root of the linear gain, so the centre is raised by a squared; +6 dB gives a
    // of about 1.413. At 0 dB a is 1, numerator and denominator match, and the section passes
    // sound unchanged.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double s = std::sin(w);
    // alpha turns the bandwidth in octaves into the section's width at this centre frequency.
    const double alpha = s * std::sinh(std::numbers::ln2 / 2.0 * octaves * w / s);
    const double c = std::cos(w);
    return Normalise(1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

// Runs one section over both sides of interleaved stereo samples (transposed direct form II); the
// sides run side by side so that the compiler can pair them.
void RunSection(const SoundBiquad& q, double (*z)[2], double* samples, int count)
{
    // The memories are worked on in locals and written back once after the block.
    double z1[2] = {z[0][0], z[1][0]};
    double z2[2] = {z[0][1], z[1][1]};
    for (int i = 0; i < count; ++i) {
        for (int s = 0; s < 2; ++s) {
            const double x = samples[2 * i + s];
            const double y = q.b0 * x + z1[s];
            z1[s] = q.b1 * x - q.a1 * y + z2[s];
            z2[s] = q.b2 * x - q.a2 * y;
            samples[2 * i + s] = y;
        }
    }
    // A decayed memory goes to zero before it turns denormal and slows every later sample.
    for (int s = 0; s < 2; ++s) {
        z[s][0] = std::abs(z1[s]) < 1e-30 ? 0.0 : z1[s];
        z[s][1] = std::abs(z2[s]) < 1e-30 ? 0.0 : z2[s];
    }
}

} // namespace

// A rate of 0 or less becomes 48000. An unknown type leaves every parameter at 0 and
// UpdateCoefficients marks it pass-through. Slope code 1 is 24 dB per octave.
SoundEffect::SoundEffect(int type, int sampleRate)
    : m_type(type)
    , m_sampleRate(sampleRate > 0 ? sampleRate : 48000)
{
    int count = 0;
    const ParameterRange* ranges = Ranges(type, count);
    for (int i = 0; i < count; ++i) {
        m_parameters[i] = ranges[i].initial;
    }
    m_slope = 1;
    UpdateCoefficients();
}

bool SoundEffect::IsKnownType(int type)
{
    int count = 0;
    return Ranges(type, count) != nullptr;
}

SoundResult SoundEffect::SetParameterFloat(int index, float value)
{
    int count = 0;
    const ParameterRange* ranges = Ranges(m_type, count);
    // Written as a negated range test so that a NaN, which fails every comparison, is rejected
    // too.
    if (!ranges || index < 0 || index >= count || !(value >= ranges[index].low && value <= ranges[index].high)) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    m_parameters[index] = value;
    UpdateCoefficients();
    return SOUND_RESULT__OK;
}

SoundResult SoundEffect::SetParameterInt(int index, int value)
{
    // Only the three-band equaliser's slope index takes an int.
    if (m_type != SOUND_DSP_TYPE__THREE_EQ || index != SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE || value < 0 ||
        value >= kSlopeCodes) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    m_slope = value;
    UpdateCoefficients();
    return SOUND_RESULT__OK;
}

float SoundEffect::GetParameterFloat(int index) const
{
    // Indices the effect doesn't use read 0, since the array starts zeroed and the setters never
    // write past the effect's count.
    return index >= 0 && index < 6 ? m_parameters[index] : 0.0f;
}

int SoundEffect::GetParameterInt(int index) const
{
    return m_type == SOUND_DSP_TYPE__THREE_EQ && index == SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE ? m_slope : 0;
}

void SoundEffect::UpdateCoefficients()
{
    const int rate = m_sampleRate;
    switch (m_type) {
    case SOUND_DSP_TYPE__COMPRESSOR: {
        m_thresholdLinear = static_cast<float>(DbToLinear(m_parameters[SOUND_COMPRESSOR_PARAM__THRESHOLD]));
        // With ratio 2.5 the exponent is 1/2.5 - 1 = -0.6, so an envelope twice the threshold
        // gives a gain of 2^-0.6, about 0.66; ratio 1 gives exponent 0 and no reduction.
        m_exponent = 1.0f / m_parameters[SOUND_COMPRESSOR_PARAM__RATIO] - 1.0f;
        m_makeupLinear = static_cast<float>(DbToLinear(m_parameters[SOUND_COMPRESSOR_PARAM__GAINMAKEUP]));
        // 20 ms at 48000 Hz is 960 frames, so the attack coefficient per 16-frame step is
        // exp(-16/960), about 0.9835.
        const double attackFrames = m_parameters[SOUND_COMPRESSOR_PARAM__ATTACK] * 0.001 * rate;
        const double releaseFrames = m_parameters[SOUND_COMPRESSOR_PARAM__RELEASE] * 0.001 * rate;
        // The envelope decays once per frame while the gain moves once per control step, so
        // release gets both a per-frame and a per-step coefficient; 100 ms at 48000 Hz gives
        // exp(-1/4800), about 0.99979, per frame.
        m_releaseCoefficient = static_cast<float>(std::exp(-1.0 / releaseFrames));
        m_attackStepCoefficient = static_cast<float>(std::exp(-kControlStep / attackFrames));
        m_releaseStepCoefficient = static_cast<float>(std::exp(-kControlStep / releaseFrames));
        // The compressor is never skipped, because make-up gain applies even below the threshold
        // and its envelope and gain must keep following the signal.
        m_passThrough = false;
        break;
    }
    case SOUND_DSP_TYPE__PARAMEQ: {
        // Keep the centre below the Nyquist frequency of an odd mixer rate.
        const double centre = std::min<double>(m_parameters[SOUND_PARAMEQ_PARAM__CENTER], rate * 0.49);
        m_peak = PeakingEq(centre, m_parameters[SOUND_PARAMEQ_PARAM__BANDWIDTH], m_parameters[SOUND_PARAMEQ_PARAM__GAIN],
                           rate);
        // Only an exact 0 dB gain is skipped, the case where the peaking section is the identity.
        m_passThrough = m_parameters[SOUND_PARAMEQ_PARAM__GAIN] == 0.0f;
        break;
    }
    case SOUND_DSP_TYPE__THREE_EQ: {
        const double low = std::min<double>(m_parameters[SOUND_THREE_EQ_PARAM__LOWCROSSOVER], rate * 0.49);
        const double high = std::min<double>(m_parameters[SOUND_THREE_EQ_PARAM__HIGHCROSSOVER], rate * 0.49);
        // Linkwitz-Riley crossovers: a Butterworth filter of order 1, 2 or 4 applied twice gives
        // 12, 24 or 48 dB per octave, and low + high sums to an all-pass.
        if (m_slope == 0) {
            m_crossoverSections = 1;
            m_lowPassLow[0] = LowPass1(low, rate);
            m_highPassLow[0] = HighPass1(low, rate);
            m_lowPassHigh[0] = LowPass1(high, rate);
            m_highPassHigh[0] = HighPass1(high, rate);
            m_allPassHigh[0] = AllPass1(high, rate);
            // First-order crossovers take the high side inverted; see m_highBandSign.
            m_highBandSign = -1.0f;
        } else if (m_slope == 1) {
            const double q = std::numbers::sqrt2 / 2.0;
            m_crossoverSections = 1;
            m_lowPassLow[0] = LowPass2(low, q, rate);
            m_highPassLow[0] = HighPass2(low, q, rate);
            m_lowPassHigh[0] = LowPass2(high, q, rate);
            m_highPassHigh[0] = HighPass2(high, q, rate);
            m_allPassHigh[0] = AllPass2(high, q, rate);
            m_highBandSign = 1.0f;
        } else {
            // These are the two Q values of a fourth-order Butterworth filter, about 0.541 and
            // 1.307.
            const double q[2] = {1.0 / (2.0 * std::cos(std::numbers::pi / 8.0)),
                                 1.0 / (2.0 * std::cos(3.0 * std::numbers::pi / 8.0))};
            m_crossoverSections = 2;
            for (int i = 0; i < 2; ++i) {
                m_lowPassLow[i] = LowPass2(low, q[i], rate);
                m_highPassLow[i] = HighPass2(low, q[i], rate);
                m_lowPassHigh[i] = LowPass2(high, q[i], rate);
                m_highPassHigh[i] = HighPass2(high, q[i], rate);
                m_allPassHigh[i] = AllPass2(high, q[i], rate);
            }
            m_highBandSign = 1.0f;
        }
        for (int band = 0; band < 3; ++band) {
            m_bandGains[band] = static_cast<float>(DbToLinear(m_parameters[SOUND_THREE_EQ_PARAM__LOWGAIN + band]));
        }
        // At 0 dB in every band the bands add up to an all-pass: the level of every tone stays, so
        // the filters are skipped.
        m_passThrough = m_parameters[0] == 0.0f && m_parameters[1] == 0.0f && m_parameters[2] == 0.0f;
        break;
    }
    default:
        m_passThrough = true;
        break;
    }
}

void SoundEffect::Process(SoundEffectState& state, float* stereo, int frames) const
{
    // A skipped effect leaves state untouched, so its filter memories keep their last values.
    if (m_passThrough || frames <= 0) {
        return;
    }
    switch (m_type) {
    case SOUND_DSP_TYPE__COMPRESSOR: ProcessCompressor(state, stereo, frames); break;
    case SOUND_DSP_TYPE__PARAMEQ: ProcessParamEq(state, stereo, frames); break;
    case SOUND_DSP_TYPE__THREE_EQ: ProcessThreeEq(state, stereo, frames); break;
    default: break;
    }
}

void SoundEffect::ProcessCompressor(SoundEffectState& state, float* stereo, int frames) const
{
    // Envelope and gain are carried in state so that control steps continue smoothly across calls.
    float envelope = state.envelope;
    float gain = state.gain;
    for (int start = 0; start < frames; start += kControlStep) {
        // The last step of a call may be shorter than 16 frames; the ramp below is spread over its
        // actual count.
        const int count = std::min(kControlStep, frames - start);
        float* samples = stereo + 2 * start;
        // The envelope follows the louder side's peaks at once and lets go at the release rate.
        for (int i = 0; i < count; ++i) {
            const float peak = std::max(std::abs(samples[2 * i]), std::abs(samples[2 * i + 1]));
            // For example, an envelope of 0.5 with a peak of 0.1 becomes 0.1 + 0.99979 * 0.4 at
            // the 48000 Hz default release.
            envelope = peak > envelope ? peak : peak + m_releaseCoefficient * (envelope - peak);
        }
        float target = 1.0f;
        if (envelope > m_thresholdLinear) {
            // The exponent is 0 or below, so the target is 1 or less above the threshold; the
            // default threshold of 0 dB is a linear 1.0.
            target = std::pow(envelope / m_thresholdLinear, m_exponent);
        }
        // The gain moves towards its target at the attack rate when it turns down, else at the
        // release rate; it is ramped across the step so that no step is heard.
        const float coefficient = target < gain ? m_attackStepCoefficient : m_releaseStepCoefficient;
        const float next = target + coefficient * (gain - target);
        const float step = (next - gain) / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            gain += step;
            samples[2 * i] *= gain * m_makeupLinear;
            samples[2 * i + 1] *= gain * m_makeupLinear;
        }
        // Setting gain to next exactly keeps rounding in the ramp from building up over steps.
        gain = next;
    }
    state.envelope = envelope;
    state.gain = gain;
}

void SoundEffect::ProcessParamEq(SoundEffectState& state, float* stereo, int frames) const
{
    // Each block is converted to double, filtered and converted back to float.
    double samples[2 * kChunk];
    for (int start = 0; start < frames; start += kChunk) {
        const int count = std::min(kChunk, frames - start);
        float* block = stereo + 2 * start;
        std::copy(block, block + 2 * count, samples);
        // The parametric equaliser has one section, so it uses memory slot 0 only.
        RunSection(m_peak, state.memory[0], samples, count);
        std::copy(samples, samples + 2 * count, block);
    }
}

void SoundEffect::ProcessThreeEq(SoundEffectState& state, float* stereo, int frames) const
{
    double low[2 * kChunk];
    double mid[2 * kChunk];
    double high[2 * kChunk];
    const int n = m_crossoverSections;
    for (int start = 0; start < frames; start += kChunk) {
        const int count = std::min(kChunk, frames - start);
        float* block = stereo + 2 * start;
        std::copy(block, block + 2 * count, low);
        std::copy(block, block + 2 * count, mid);
        // Every RunSection call takes the next memory slot in a fixed order, which must stay the
        // same from call to call; at slope code 2 the count reaches 4 + 2 + 4 + 4 + 4 = 18,
        // kSoundEffectMaxSections, and at the other codes 9.
        int section = 0;
        // Low band: low-pass at the low crossover, then the high crossover's all-pass.
        for (int twice = 0; twice < 2; ++twice) {
            for (int k = 0; k < n; ++k) {
                RunSection(m_lowPassLow[k], state.memory[section++], low, count);
            }
        }
        // The low band is never split at the high crossover, so this all-pass gives it the phase
        // shift the other two bands get from that split, keeping the sum an all-pass.
        for (int k = 0; k < n; ++k) {
            RunSection(m_allPassHigh[k], state.memory[section++], low, count);
        }
        // Above the low crossover, split again at the high one.
        for (int twice = 0; twice < 2; ++twice) {
            for (int k = 0; k < n; ++k) {
                RunSection(m_highPassLow[k], state.memory[section++], mid, count);
            }
        }
        // With sign -1 the middle band ends up inverted while the high band, copied from the
        // inverted signal, is turned back by g2; with sign +1 nothing changes.
        for (int i = 0; i < 2 * count; ++i) {
            mid[i] *= m_highBandSign;
            high[i] = mid[i];
        }
        for (int twice = 0; twice < 2; ++twice) {
            for (int k = 0; k < n; ++k) {
                RunSection(m_lowPassHigh[k], state.memory[section++], mid, count);
            }
        }
        for (int twice = 0; twice < 2; ++twice) {
            for (int k = 0; k < n; ++k) {
                RunSection(m_highPassHigh[k], state.memory[section++], high, count);
            }
        }
        const double g0 = m_bandGains[0];
        const double g1 = m_bandGains[1];
        const double g2 = m_bandGains[2] * m_highBandSign;
        for (int i = 0; i < 2 * count; ++i) {
            // The three bands are weighted by their linear gains and summed back into the caller's
            // buffer.
            block[i] = static_cast<float>(g0 * low[i] + g1 * mid[i] + g2 * high[i]);
        }
    }
}
