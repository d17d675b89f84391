/*
 * Tests a biquad filter class against its own formulas. Covered are the frequency limit in the
 * constructor and setters, the bit-exact bypass of type 0, the alternating denormal offset, reset,
 * and a 4 Hz high-pass. Two helpers derive an analytic response from the stored coefficients, and
 * a third measures real gain by running a sine through a copy of the filter. For each type, a
 * long-double recomputation of the coefficient table and a hand-written per-sample step
 * (ReferenceRun) are compared with both processing entries. Filters are passed and copied by
 * value, so every check starts from a known state without disturbing the original.
 */
#include "kit/CBiquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using veld::kit::CBiquad;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Compares doubles by their bit pattern, so that -0.0 differs from 0.0 and a NaN equals itself,
// which EXPECT_EQ on doubles would not give; memcpy reads the bytes without breaking aliasing
// rules.
std::uint64_t bits (double v)
{
    std::uint64_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

// A fixed seed makes every call with the same arguments return the same samples, so exact-equality
// tests repeat.
std::vector<double> noise (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> v (n);
    for (auto& s : v)
        s = dist (rng);
    return v;
}

// Frequency response from the stored coefficients, read the way each type runs them.
std::complex<double> response (const CBiquad& f, double hz)
{
    // w is the angle in radians per sample, and z1 is e^-jw, the one-sample delay evaluated on the
    // unit circle.
    const double w = 2.0 * pi * hz / f.sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
    // Type 2 runs y = (x - x1)·a1 + a0·y0, so a1 acts as the gain and a0 as the pole: H = a1(1 -
    // z^-1) / (1 - a0 z^-1), which is zero at DC.
    if (f.type == 2)
        return (1.0 - z1) * f.a1 / (1.0 - f.a0 * z1);
    // Type 9 runs y = x + a0(y0 - x), that is (1 - a0)x + a0·y0, which gives unity gain at DC.
    if (f.type == 9)
        return (1.0 - f.a0) / (1.0 - f.a0 * z1);
    // All other types use the normalised direct form, in which a0 only holds the divisor and is
    // not part of the response.
    return (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 + f.a1 * z1 + f.a2 * z2);
}

double responseDb (const CBiquad& f, double hz)
{
    // At an exact zero of the response this gives -infinity, so tests check such points on the
    // magnitude instead.
    return 20.0 * std::log10 (std::abs (response (f, hz)));
}

// Runs a sine through a fresh copy of the filter, lets it settle, then fits the amplitude
// over whole periods.
double measuredGainDb (CBiquad f, double hz, double settleSeconds)
{
    const double fs = f.sampleRate;
    // These first samples are discarded so the filter's transient has died out before measuring.
    const auto settle = static_cast<long> (settleSeconds * fs);
    const auto period = fs / hz;
    // A whole number of periods covering at least a quarter second. At 44100 Hz, 4 Hz gives one
    // period of 11025 samples, and 1000 Hz gives 250 periods of 44.1, also 11025.
    const auto span = static_cast<long> (std::round (std::ceil (fs / 4.0 / period) * period));
    double sumSin = 0.0, sumCos = 0.0;
    for (long n = 0; n < settle + span; ++n)
    {
        const double phase = 2.0 * pi * hz * static_cast<double> (n) / fs;
        const double y = f.processSample (std::sin (phase));
        if (n >= settle)
        {
            sumSin += y * std::sin (phase);
            sumCos += y * std::cos (phase);
        }
    }
    // Over whole periods the sine and cosine correlations sum to amplitude·span/2 in quadrature,
    // so 2·hypot/span recovers the amplitude whatever the filter's phase.
    const double amplitude = 2.0 * std::hypot (sumSin, sumCos) / static_cast<double> (span);
    return 20.0 * std::log10 (amplitude);
}
} // namespace

TEST (CBiquadFrequencyLimit, ConstructorAndSettersStoreTheLimitedFrequency)
{
    CBiquad tooHigh (44100.0, 1, 30000.0, 0.5, 0.0);
    // 30000 Hz exceeds the limit of 0.499 × 44100 = 22005.9 Hz, so the limit is stored instead.
    EXPECT_NEAR (tooHigh.frequency, 22005.9, 1e-9);
    EXPECT_EQ (tooHigh.sampleRate, 44100.0);

    tooHigh.setFrequency (25000.0);
    EXPECT_NEAR (tooHigh.frequency, 22005.9, 1e-9);
    // Changing Q does not bring back the requested frequency.
    tooHigh.setQ (2.0);
    EXPECT_NEAR (tooHigh.frequency, 22005.9, 1e-9);

    CBiquad fine (44100.0, 8, 22000.0, 0.5, 0.0);
    // 22000 Hz is below 22005.9 Hz, so it is stored unchanged.
    EXPECT_EQ (fine.frequency, 22000.0);
}

TEST (CBiquadFrequencyLimit, SetSampleRateFallsBackTo44100OutsideItsRange)
{
    struct Case
    {
        double ctorRate, ctorFrequency, newRate, expectedFrequency;
    };
    // The expected frequency is 0.499 times the new rate, except above 200000 Hz, where 0.499 ×
    // 44100 applies while sampleRate still stores the new rate. For example, 8000 Hz limits 5000
    // Hz to 3992 Hz.
    const Case cases[] = {
        { 96000.0, 30000.0, 250000.0, 0.499 * 44100.0 }, // rate above range: 44100 limit
        { 96000.0, 30000.0, 200001.0, 0.499 * 44100.0 },
        { 96000.0, 30000.0, 200000.0, 30000.0 },         // top of range: its own limit
        { 48000.0, 5000.0, 8000.0, 3992.0 },             // below range: coefficient limit
        { 48000.0, 15000.0, 19999.0, 0.499 * 19999.0 },
        { 48000.0, 15000.0, 96000.0, 15000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ctorRate << " Hz, " << c.ctorFrequency << " Hz -> " << c.newRate);
        CBiquad f (c.ctorRate, 8, c.ctorFrequency, 0.7, 0.0);
        f.setSampleRate (c.newRate);
        EXPECT_EQ (f.sampleRate, c.newRate);
        EXPECT_NEAR (f.frequency, c.expectedFrequency, 1e-9);

        // Coefficients follow the new rate, as for a filter built with it.
        const CBiquad fresh (c.newRate, 8, f.frequency, 0.7, 0.0);
        EXPECT_EQ (f.a0, fresh.a0);
        EXPECT_EQ (f.a1, fresh.a1);
        EXPECT_EQ (f.b0, fresh.b0);
    }
}

TEST (CBiquadBypass, BothEntriesReturnTheInputBitForBit)
{
    // Signed zeros, the smallest subnormals, infinity and NaN are all inputs where arithmetic
    // would change the bits.
    const double inputs[] = { 0.0, -0.0, 1.0, -0.3, 1e-300, 4.9e-324, -4.9e-324, 1e300,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN() };
    CBiquad f (44100.0, 0, 1000.0, 0.7, 0.0);
    // This copy keeps the state from before, to show that bypass never writes the history.
    const CBiquad before = f;
    double offset = f.denormalOffset;
    for (const double x : inputs)
    {
        EXPECT_EQ (bits (f.processSample (x)), bits (x));
        offset = -offset; // processSample still flips the offset
        EXPECT_EQ (f.denormalOffset, offset);
        EXPECT_EQ (bits (f.processSampleDF1 (x)), bits (x));
        EXPECT_EQ (f.denormalOffset, offset); // DF1 does not
    }
    EXPECT_EQ (f.x1, before.x1);
    EXPECT_EQ (f.y1, before.y1);
    EXPECT_EQ (f.y0, before.y0);
}

TEST (CBiquadDenormalOffset, AlternatesAndRestartsForTheLowPass)
{
    CBiquad lowPass (44100.0, 8, 10.0, 0.5, 0.0);
    // The low-pass starts at +1e-12; processSampleDF1 negates the offset before using it, so the
    // first sample gets -1e-12.
    EXPECT_EQ (lowPass.denormalOffset, 1e-12);
    for (int n = 0; n < 5; ++n)
    {
        lowPass.processSampleDF1 (0.0);
        EXPECT_EQ (lowPass.denormalOffset, (n % 2 == 0) ? -1e-12 : 1e-12);
        // y1 holds the output plus the offset, so the feedback path carries it, while y0 keeps the
        // plain output.
        EXPECT_NEAR (lowPass.y1 - lowPass.y0, lowPass.denormalOffset, 1e-20); // fed back with the offset
    }
    EXPECT_EQ (lowPass.x1, lowPass.denormalOffset); // input carries it too

    // Now at -1e-12; every retune starts again from +1e-12, so the next sample gets -1e-12.
    for (int retune = 0; retune < 3; ++retune)
    {
        if (retune == 0)
            lowPass.setQ (0.6);
        else if (retune == 1)
            lowPass.setFrequency (12.0);
        else
            lowPass.setSampleRate (48000.0);
        lowPass.processSample (0.0);
        EXPECT_EQ (lowPass.denormalOffset, -1e-12);
    }

    // The high-pass starts at +1e-14, a hundred times smaller than the low-pass offset.
    CBiquad highPass (44100.0, 1, 4.0, 0.5, 0.0);
    highPass.processSample (0.0);
    EXPECT_EQ (highPass.denormalOffset, -1e-14);
    highPass.setFrequency (5.0); // other types keep the phase they reached
    highPass.processSample (0.0);
    EXPECT_EQ (highPass.denormalOffset, 1e-14);
}

TEST (CBiquadReset, MatchesAFreshFilter)
{
    // 1001 samples, so the first 1000 form an even history and all of them an odd one.
    const auto history = noise (1001, 7);
    for (const int type : { 1, 8 })
    {
        SCOPED_TRACE (type);
        const CBiquad fresh (48000.0, type, 20.0, 0.6, 0.0);

        // Even history: same offset phase as a fresh filter, so the outputs match exactly.
        CBiquad used = fresh;
        // An even number of samples flips the offset back to its starting sign.
        for (size_t n = 0; n < history.size() - 1; ++n)
            used.processSample (history[n]);
        // reset clears the history but keeps the coefficients, as the a1 check shows.
        used.reset();
        EXPECT_EQ (used.a1, fresh.a1);
        EXPECT_EQ (used.denormalOffset, fresh.denormalOffset);

        CBiquad reference = fresh;
        for (int n = 0; n < 2000; ++n)
            ASSERT_EQ (used.processSample (1.0), reference.processSample (1.0)) << n;

        // Odd history: only the sign phase of the offset differs.
        CBiquad odd = fresh;
        for (const double x : history)
            odd.processSample (x);
        odd.reset();
        reference = fresh;
        for (int n = 0; n < 2000; ++n)
            ASSERT_NEAR (odd.processSample (1.0), reference.processSample (1.0), 1e-9) << n;
    }

    // Reset plus a coefficient computation restarts the low-pass phase as well.
    CBiquad lowPass (48000.0, 8, 20.0, 0.6, 0.0);
    const CBiquad fresh = lowPass;
    for (const double x : history)
        lowPass.processSampleDF1 (x);
    lowPass.reset();
    // The 1001 DF1 samples leave the offset at -1e-12; calcCoefficients returns it to +1e-12, as
    // the retune loop above shows, so the two runs match exactly.
    lowPass.calcCoefficients();
    CBiquad reference = fresh;
    for (int n = 0; n < 500; ++n)
        ASSERT_EQ (lowPass.processSampleDF1 (1.0), reference.processSampleDF1 (1.0)) << n;
}

TEST (CBiquadInputHighPass, FourHertzQHalfMagnitudes)
{
    const CBiquad f (44100.0, 1, 4.0, 0.5, 0.0);

    // With Q = 0.5 the magnitude at the cutoff equals Q, and 20·log10(0.5) = -6.02 dB.
    EXPECT_NEAR (responseDb (f, 4.0), -6.02, 0.005);
    EXPECT_NEAR (responseDb (f, 20.0), -0.34, 0.005);
    EXPECT_NEAR (responseDb (f, 1000.0), 0.0, 0.001);
    // The numerator evaluated at z = 1 is b0 + b1 + b2 = (1 + c)/2 - (1 + c) + (1 + c)/2.
    EXPECT_EQ (f.b0 + f.b1 + f.b2, 0.0); // a true zero at DC

    // The 4 Hz poles decay slowly, so the settle time is longer here than for the higher test
    // tones.
    EXPECT_NEAR (measuredGainDb (f, 4.0, 4.0), -6.02, 0.01);
    EXPECT_NEAR (measuredGainDb (f, 20.0, 2.0), -0.34, 0.01);
    EXPECT_NEAR (measuredGainDb (f, 1000.0, 1.0), 0.0, 0.001);

    CBiquad dc = f;
    double y = 1.0;
    // A five-second constant input must decay almost to zero through the zero at DC.
    for (int n = 0; n < 5 * 44100; ++n)
        y = dc.processSample (1.0);
    EXPECT_LT (std::abs (y), 1e-6);
}

namespace
{
struct Params
{
    double fs, f, q, gainDb;
};

struct Coefficients
{
    // a0 holds the divisor for biquad types and the pole for types 2 and 9.
    long double a0, a1, a2, b0, b1, b2;
};

// The coefficient table, evaluated in long double straight from its formulas.
Coefficients expectedCoefficients (int type, Params p)
{
    using L = long double;
    // The same 0.499·fs limit that the class applies to the frequency.
    const L fs = p.fs, f = std::min<L> (p.f, 0.499L * fs), q = p.q;
    const L w = 2.0L * 3.14159265358979323846264338L * f / fs;
    const L c = std::cos (w), s = std::sin (w);
    // A is the square root of the linear gain, as shelf and peaking forms need.
    const L A = std::pow (10.0L, (L) p.gainDb / 40.0L);
    // The usual s/(2q), raised by 1/(1 - (f/(k·fs))^n) as f nears k·fs. At 30000 Hz and 96000 Hz
    // with k 0.5001 and n 2.8, f/(k·fs) ≈ 0.625, so alpha grows about 1.37 times.
    const auto alpha = [&] (L k, L n) { return s / (2.0L * q * (1.0L - std::pow (f / (k * fs), n))); };
    const auto beta = [&] (L n) { return 2.0L * std::sqrt (A) * alpha (0.5001L, n); };
    // Divides every coefficient by d and keeps d itself as a0.
    const auto divided = [] (L d, L a1, L a2, L b0, L b1, L b2)
    { return Coefficients { d, a1 / d, a2 / d, b0 / d, b1 / d, b2 / d }; };

    switch (type)
    {
        case 1: { const L al = alpha (0.5001L, 6); return divided (1 + al, -2 * c, 1 - al, (1 + c) / 2, -(1 + c), (1 + c) / 2); }
        case 2:
        // Types 2 and 9 store only the pole 0.005^(f/fs), with 1 everywhere else. 1000 Hz at 44100
        // Hz gives about 0.887.
        case 9: return { std::pow (0.005L, f / fs), 1, 1, 1, 1, 1 };
        case 3:
        {
            const L b = beta (3.5L);
            return divided ((A + 1) + (A - 1) * c + b, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - b,
                            A * ((A + 1) - (A - 1) * c + b), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - b));
        }
        case 4: { const L al = alpha (0.5001L, 2.8L); return divided (1 + al / A, -2 * c, 1 - al / A, 1 + al * A, -2 * c, 1 - al * A); }
        case 5: { const L al = alpha (0.5001L, 2.8L); return divided (1 + al, -2 * c, 1 - al, al, 0, -al); }
        case 6: { const L al = alpha (0.5001L, 2.8L); return divided (1 + al, -2 * c, 1 - al, 1, -2 * c, 1); }
        case 7:
        {
            const L b = beta (4);
            return divided ((A + 1) - (A - 1) * c + b, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - b,
                            A * ((A + 1) + (A - 1) * c + b), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - b));
        }
        // The low-pass uses its own constants, k 0.50001 and n 8.
        case 8: { const L al = alpha (0.50001L, 8); return divided (1 + al, -2 * c, 1 - al, (1 - c) / 2, 1 - c, (1 - c) / 2); }
        // Unlike every other biquad case here, alpha is not raised near Nyquist.
        case 10: { const L al = s / (2 * q); return divided (1 + al, -2 * c, 1 - al, 1 - al, -2 * c, 1); }
        default: return { 1, 1, 1, 1, 1, 1 };
    }
}

void expectClose (double actual, long double expected, const char* name)
{
    // The tolerance is relative, 1e-12 of the value, for expected values above 1, and absolute
    // below that.
    const long double tolerance = 1e-12L * std::max (1.0L, std::abs (expected));
    EXPECT_NEAR ((long double) actual, expected, tolerance) << name;
}

// The per-sample step of each type, written out from its description.
struct ReferenceRun
{
    CBiquad s; // coefficients and parameters only; the state below is our own
    // off starts at the filter's own offset, so both negate it in step.
    double off, x1 = 0, x2 = 0, y0 = 0, y1 = 0, y2 = 0;

    double directForm (double x)
    {
        // Negated before use, so the first sample already gets the opposite of the stored offset.
        off = -off;
        const double xo = x + off;
        const double y = s.b0 * xo + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        // y1 takes the output plus the offset so the feedback carries it, while y0 keeps the
        // returned output.
        x2 = x1, x1 = xo, y2 = y1, y0 = y, y1 = y + off;
        return y;
    }

    double byType (double x)
    {
        if (s.type == 2)
        {
            off = -off;
            // x1 keeps the input with the offset, so the difference uses offset inputs on both
            // sides.
            const double xo = x + off, y = (xo - x1) * s.a1 + s.a0 * y0;
            x1 = xo, y0 = y;
            return y;
        }
        if (s.type == 9)
        {
            off = -off;
            const double xo = x + off, y = xo + s.a0 * (y0 - xo);
            y0 = y;
            return y;
        }
        return directForm (x);
    }
};

enum class Where { Dc, Centre, Nyquist, Nowhere };
enum class Gain { Zero, Unity, Full }; // Full: the gain parameter

// Each type with one property of its response that follows from its kind alone.
struct TypeCase
{
    int type;
    Where where;
    Gain gain;
};
} // namespace

TEST (CBiquadTypes, CoefficientsAndProcessingFollowTheTable)
{
    // The second set at 30000 Hz and 96000 Hz exercises the correction near Nyquist and a negative
    // gain.
    const Params parameterSets[] = { { 44100.0, 1000.0, 0.707, 6.0 }, { 96000.0, 30000.0, 2.0, -9.0 } };
    const TypeCase types[] = {
        { 0, Where::Centre, Gain::Unity },
        { 1, Where::Dc, Gain::Zero },
        { 2, Where::Dc, Gain::Zero },
        { 3, Where::Dc, Gain::Full },      // low shelf
        { 4, Where::Centre, Gain::Full },  // peaking
        { 5, Where::Centre, Gain::Unity }, // band-pass with a 0 dB peak
        { 6, Where::Centre, Gain::Zero },  // notch
        { 7, Where::Nyquist, Gain::Full }, // high shelf
        { 8, Where::Dc, Gain::Unity },
        { 9, Where::Dc, Gain::Unity },
        { 10, Where::Nowhere, Gain::Unity }, // the tabled all-pass form (b2 = 1) is no true all-pass
        { 11, Where::Nowhere, Gain::Unity }, // unknown types: all six coefficients 1
        { -1, Where::Nowhere, Gain::Unity },
    };
    const auto input = noise (64, 3);

    for (const auto& p : parameterSets)
    {
        for (const auto& t : types)
        {
            SCOPED_TRACE (testing::Message() << "type " << t.type << " at " << p.fs << " Hz");
            const CBiquad f (p.fs, t.type, p.f, p.q, p.gainDb);
            const auto e = expectedCoefficients (t.type, p);
            expectClose (f.a0, e.a0, "a0");
            expectClose (f.a1, e.a1, "a1");
            expectClose (f.a2, e.a2, "a2");
            expectClose (f.b0, e.b0, "b0");
            expectClose (f.b1, e.b1, "b1");
            expectClose (f.b2, e.b2, "b2");

            if (t.where != Where::Nowhere)
            {
                // Centre uses the frequency the filter stored, which may be the limited one.
                const double hz = t.where == Where::Dc ? 0.0 : t.where == Where::Nyquist ? p.fs / 2.0 : f.frequency;
                // An exact zero would be -infinity in dB, so this case checks the magnitude
                // directly.
                if (t.gain == Gain::Zero)
                    EXPECT_LT (std::abs (response (f, hz)), 1e-9);
                else
                    EXPECT_NEAR (responseDb (f, hz), t.gain == Gain::Full ? p.gainDb : 0.0, 1e-6);
            }

            // Both entries, step by step, against the written-out steps.
            CBiquad byType = f, df1 = f;
            // Each reference starts from the filter's offset, so the offset sequences match bit
            // for bit.
            ReferenceRun refByType { f, f.denormalOffset }, refDf1 { f, f.denormalOffset };
            for (const double x : input)
            {
                const double expected = t.type == 0 ? x : refByType.byType (x);
                ASSERT_EQ (bits (byType.processSample (x)), bits (expected));
                // processSampleDF1 is expected to use the direct form for every type other than 0,
                // including types 2 and 9 with their coefficients of 1.
                const double expectedDf1 = t.type == 0 ? x : refDf1.directForm (x);
                ASSERT_EQ (bits (df1.processSampleDF1 (x)), bits (expectedDf1));
            }
            // Bypass is not run through a reference, so there is no state to compare for type 0.
            if (t.type != 0)
            {
                EXPECT_EQ (byType.y0, refByType.y0);
                EXPECT_EQ (byType.x1, refByType.x1);
                EXPECT_EQ (df1.y1, refDf1.y1);
                EXPECT_EQ (df1.x2, refDf1.x2);
            }
        }
    }
}
