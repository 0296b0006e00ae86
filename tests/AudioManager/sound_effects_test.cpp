// The three effects of the sound layer, fed test tones: the parametric and three-band equalisers and
// the compressor at the values media/sounds/dsp.ini ships, the crossover slopes, parameter checks,
// and one effect object serving two channels with separate state.
#include "AudioManager/SoundEffects.h"
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <vector>

namespace {

constexpr int kRate = 48000;

SoundEffect ParamEqAtDefaults()
{
    SoundEffect eq(SOUND_DSP_TYPE__PARAMEQ, kRate);
    EXPECT_EQ(eq.SetParameterFloat(SOUND_PARAMEQ_PARAM__CENTER, 8500.0f), SOUND_RESULT__OK);
    EXPECT_EQ(eq.SetParameterFloat(SOUND_PARAMEQ_PARAM__BANDWIDTH, 1.5f), SOUND_RESULT__OK);
    EXPECT_EQ(eq.SetParameterFloat(SOUND_PARAMEQ_PARAM__GAIN, -4.0f), SOUND_RESULT__OK);
    return eq;
}

SoundEffect ThreeBand(float low, float mid, float high, int slope)
{
    SoundEffect eq(SOUND_DSP_TYPE__THREE_EQ, kRate);
    EXPECT_EQ(eq.SetParameterFloat(SOUND_THREE_EQ_PARAM__LOWGAIN, low), SOUND_RESULT__OK);
    EXPECT_EQ(eq.SetParameterFloat(SOUND_THREE_EQ_PARAM__MIDGAIN, mid), SOUND_RESULT__OK);
    EXPECT_EQ(eq.SetParameterFloat(SOUND_THREE_EQ_PARAM__HIGHGAIN, high), SOUND_RESULT__OK);
    EXPECT_EQ(eq.SetParameterFloat(SOUND_THREE_EQ_PARAM__LOWCROSSOVER, 400.0f), SOUND_RESULT__OK);
    EXPECT_EQ(eq.SetParameterFloat(SOUND_THREE_EQ_PARAM__HIGHCROSSOVER, 4000.0f), SOUND_RESULT__OK);
    EXPECT_EQ(eq.SetParameterInt(SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE, slope), SOUND_RESULT__OK);
    return eq;
}

// The level change (dB) of a sine of the given amplitude, measured over the second half second
// once filters and envelopes have settled. Processed in the mixer's 256-frame blocks.
double GainDb(const SoundEffect& effect, double frequency, float amplitude = 0.5f)
{
    std::vector<float> signal = soundtest::Sine(frequency, kRate, kRate, amplitude, 2);
    const std::vector<float> input = signal;
    SoundEffectState state;
    for (int start = 0; start < kRate; start += 256) {
        effect.Process(state, signal.data() + 2 * start, std::min(256, kRate - start));
    }
    return soundtest::Db(soundtest::Rms(signal, 0, kRate / 2, kRate) / soundtest::Rms(input, 0, kRate / 2, kRate));
}

TEST(SoundEffects, ParametricEqAtItsDefaultsCutsItsCentreAndLeavesTheLowsAlone)
{
    const SoundEffect eq = ParamEqAtDefaults();
    EXPECT_NEAR(GainDb(eq, 8500.0), -4.0, 0.3);
    EXPECT_NEAR(GainDb(eq, 500.0), 0.0, 0.1);
}

TEST(SoundEffects, ThreeBandBandsAddUpFlatAtEverySlope)
{
    for (int slope = 0; slope < 3; ++slope) {
        for (double frequency : {60.0, 400.0, 1000.0, 4000.0, 12000.0}) {
            SCOPED_TRACE(testing::Message() << "slope " << slope << ", " << frequency << " Hz");
            // At 0 dB the effect is a pass-through; equal cuts in all bands must sum back flat.
            EXPECT_NEAR(GainDb(ThreeBand(0.0f, 0.0f, 0.0f, slope), frequency), 0.0, 0.1);
            EXPECT_NEAR(GainDb(ThreeBand(-6.0f, -6.0f, -6.0f, slope), frequency), -6.0, 0.1);
        }
    }
}

TEST(SoundEffects, ThreeBandLowGainDropsTheLowsOnly)
{
    const SoundEffect eq = ThreeBand(-12.0f, 0.0f, 0.0f, 1);
    EXPECT_NEAR(GainDb(eq, 100.0), -12.0, 1.0);
    EXPECT_NEAR(GainDb(eq, 2000.0), 0.0, 0.3);
}

TEST(SoundEffects, CrossoverSlopeCodesGiveTwelveTwentyFourAndFortyEightDbPerOctave)
{
    // The high band alone, below its 4 kHz crossover: Linkwitz-Riley high-passes of order 2n at
    // 400 Hz and 4 kHz, |H(w)| = w^2n / (1 + w^2n), with w warped as the bilinear transform does.
    auto highBand = [](int order, double frequency) {
        double gain = 1.0;
        for (double crossover : {400.0, 4000.0}) {
            const double w = std::tan(std::numbers::pi * frequency / kRate) / std::tan(std::numbers::pi * crossover / kRate);
            gain *= std::pow(w, order) / (1.0 + std::pow(w, order));
        }
        return soundtest::Db(gain);
    };
    struct Case {
        int slope;
        int order;
        double frequency;
    };
    const Case cases[] = {
        {0, 2, 2000.0}, {0, 2, 1000.0},   // about -14.6 and -26.2 dB: 12 dB per octave
        {1, 4, 2000.0}, {1, 4, 1000.0},   // about -25.2 and -48.9 dB: 24
        {2, 8, 2000.0},                   // about -49.2 dB: 48
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slope " << c.slope << ", " << c.frequency << " Hz");
        // The other two bands, at -80 dB, still leak a few per cent next to -49 dB.
        EXPECT_NEAR(GainDb(ThreeBand(-80.0f, -80.0f, 0.0f, c.slope), c.frequency), highBand(c.order, c.frequency), 0.5);
    }
}

TEST(SoundEffects, CompressorTakesHalfOfWhatPassesTheThreshold)
{
    SoundEffect compressor(SOUND_DSP_TYPE__COMPRESSOR, kRate);
    const float values[] = {-6.0f, 2.0f, 20.0f, 250.0f, 0.0f};   // dsp.ini: threshold, ratio, attack, release, make-up
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(compressor.SetParameterFloat(i, values[i]), SOUND_RESULT__OK);
    }
    // Peak 0 dBFS is 6 dB over the threshold: ratio 2 keeps 3 of them.
    EXPECT_NEAR(GainDb(compressor, 1000.0, 1.0f), -3.0, 0.5);
    // -12 dBFS stays under the threshold.
    EXPECT_NEAR(GainDb(compressor, 1000.0, 0.25f), 0.0, 0.01);
}

TEST(SoundEffects, OneEffectKeepsSeparateStateForEachChannel)
{
    SoundEffect compressor(SOUND_DSP_TYPE__COMPRESSOR, kRate);
    ASSERT_EQ(compressor.SetParameterFloat(SOUND_COMPRESSOR_PARAM__THRESHOLD, -20.0f), SOUND_RESULT__OK);
    ASSERT_EQ(compressor.SetParameterFloat(SOUND_COMPRESSOR_PARAM__RATIO, 4.0f), SOUND_RESULT__OK);
    SoundEffectState loudChannel;
    SoundEffectState quietChannel;
    std::vector<float> loud = soundtest::Sine(300.0, kRate, 4800, 1.0f, 2);
    std::vector<float> quiet = soundtest::Sine(300.0, kRate, 4800, 0.05f, 2);
    const std::vector<float> quietIn = quiet;
    for (int start = 0; start < 4800; start += 256) {
        const int n = std::min(256, 4800 - start);
        compressor.Process(loudChannel, loud.data() + 2 * start, n);
        compressor.Process(quietChannel, quiet.data() + 2 * start, n);
    }
    // The loud channel's envelope never turns the quiet one down.
    EXPECT_EQ(quiet, quietIn);
    EXPECT_LT(soundtest::Rms(loud, 0, 2400, 4800), 0.5);
}

TEST(SoundEffects, ParametersOutsideTheirRangeOrOfTheWrongKindAreRefused)
{
    struct Case {
        int type;
        int index;
        float value;
    };
    const Case refused[] = {
        {SOUND_DSP_TYPE__COMPRESSOR, SOUND_COMPRESSOR_PARAM__THRESHOLD, 3.0f},
        {SOUND_DSP_TYPE__COMPRESSOR, SOUND_COMPRESSOR_PARAM__RATIO, 0.5f},
        {SOUND_DSP_TYPE__COMPRESSOR, 5, 0.0f},
        {SOUND_DSP_TYPE__PARAMEQ, SOUND_PARAMEQ_PARAM__CENTER, 30000.0f},
        {SOUND_DSP_TYPE__PARAMEQ, SOUND_PARAMEQ_PARAM__GAIN, std::nanf("")},
        {SOUND_DSP_TYPE__THREE_EQ, SOUND_THREE_EQ_PARAM__LOWCROSSOVER, 5.0f},
        {SOUND_DSP_TYPE__THREE_EQ, SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE, 1.0f},   // an integer parameter
        {SOUND_DSP_TYPE__THREE_EQ, -1, 0.0f},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.index << " = " << c.value);
        SoundEffect effect(c.type, kRate);
        const float before = effect.GetParameterFloat(c.index);
        EXPECT_EQ(effect.SetParameterFloat(c.index, c.value), SOUND_RESULT__ERR_INVALID_PARAM);
        EXPECT_EQ(effect.GetParameterFloat(c.index), before);
    }
    SoundEffect threeBand(SOUND_DSP_TYPE__THREE_EQ, kRate);
    EXPECT_EQ(threeBand.SetParameterInt(SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE, 3), SOUND_RESULT__ERR_INVALID_PARAM);
    EXPECT_EQ(threeBand.SetParameterInt(SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE, 2), SOUND_RESULT__OK);
    EXPECT_EQ(threeBand.GetParameterInt(SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE), 2);
    SoundEffect compressor(SOUND_DSP_TYPE__COMPRESSOR, kRate);
    EXPECT_EQ(compressor.SetParameterInt(0, 1), SOUND_RESULT__ERR_INVALID_PARAM);
    EXPECT_FALSE(SoundEffect::IsKnownType(7));
}

} // namespace
