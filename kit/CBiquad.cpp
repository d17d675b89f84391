/*
 * Computes CBiquad's six coefficients for its type from sample rate, frequency, Q and gain, and
 * recomputes them whenever a setter changes one of those. The constructor and each setter end in
 * calcCoefficients. It first limits frequency to 0.499 of the sample rate and stores that limit
 * back in the field. Most types then go through set, which keeps the leading denominator in a0 and
 * divides the other five by it; the one-pole types 2 and 9 only get a pole in a0. No recomputation
 * touches the signal state, so a retune continues from the old history.
 */
#include "kit/CBiquad.h"

#include <cmath>

namespace veld::kit
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double maxFrequencyRatio = 0.499;
} // namespace

CBiquad::CBiquad (double sampleRateIn, int typeIn, double frequencyIn, double qIn, double gainDbIn)
    : sampleRate (sampleRateIn),
      type (typeIn),
      frequency (frequencyIn),
      q (qIn),
      gainDb (gainDbIn),
      denormalOffset (1e-14),
      a0 (1.0), a1 (1.0), a2 (1.0), b0 (1.0), b1 (1.0), b2 (1.0),
      x1 (0.0), x2 (0.0), y0 (0.0), y1 (0.0), y2 (0.0)
{
    calcCoefficients();
}

void CBiquad::calcCoefficients()
{
    // Starting all six at 1 gives types 0, 2 and 9 the values they keep for the coefficients they
    // never set; type 2's difference term relies on a1 staying 1.
    a0 = a1 = a2 = b0 = b1 = b2 = 1.0;

    // Example: at 44100 Hz a request of 30000 Hz becomes 22005.9 Hz, and the field keeps that
    // value, so raising the sample rate later does not bring back 30000.
    if (frequency > maxFrequencyRatio * sampleRate)
        frequency = maxFrequencyRatio * sampleRate;

    const double w = twoPi * frequency / sampleRate;
    const double cosW = std::cos (w);
    const double sinW = std::sin (w);

    // The bandwidth term widens as the corner nears half the sample rate, against the
    // bilinear transform's cramping there.
    const auto alpha = [&] (double k, double n)
    { return sinW / (2.0 * q * (1.0 - std::pow (frequency / (k * sampleRate), n))); };

    const auto beta = [&] (double a, double n)
    { return sinW * std::sqrt (a) / (q * (1.0 - std::pow (frequency / (0.5001 * sampleRate), n))); };

    // Stores D in a0 and divides the other five by it.
    const auto set = [this] (double d, double na1, double na2, double nb0, double nb1, double nb2)
    {
        // a0 holds the unnormalised denominator; runDirectForm never reads it, so only the other
        // five drive the recursion.
        a0 = d;
        a1 = na1 / d;
        a2 = na2 / d;
        b0 = nb0 / d;
        b1 = nb1 / d;
        b2 = nb2 / d;
    };

    switch (type)
    {
        case 1:
        {
            const double al = alpha (0.5001, 6.0);
            set (1.0 + al, -2.0 * cosW, 1.0 - al, (1.0 + cosW) * 0.5, -(1.0 + cosW), (1.0 + cosW) * 0.5);
            break;
        }

        case 2:
        case 9:
            // The pole of the one-pole types is 0.005 raised to frequency over sample rate: 4410
            // Hz at 44100 Hz gives 0.005^0.1 ≈ 0.589, and a lower corner puts it nearer 1.
            a0 = std::pow (0.005, frequency / sampleRate);
            break;

        case 3:
        {
            const double a = std::pow (10.0, gainDb / 40.0);
            const double be = beta (a, 3.5);
            set ((a + 1.0) + (a - 1.0) * cosW + be,
                 -2.0 * ((a - 1.0) + (a + 1.0) * cosW),
                 (a + 1.0) + (a - 1.0) * cosW - be,
                 a * ((a + 1.0) - (a - 1.0) * cosW + be),
                 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW),
                 a * ((a + 1.0) - (a - 1.0) * cosW - be));
            break;
        }

        case 4:
        {
            const double a = std::pow (10.0, gainDb / 40.0);
            const double al = alpha (0.5001, 2.8);
            set (1.0 + al / a, -2.0 * cosW, 1.0 - al / a, 1.0 + al * a, -2.0 * cosW, 1.0 - al * a);
            break;
        }

        case 5:
        {
            const double al = alpha (0.5001, 2.8);
            set (1.0 + al, -2.0 * cosW, 1.0 - al, al, 0.0, -al);
            break;
        }

        case 6:
        {
            const double al = alpha (0.5001, 2.8);
            set (1.0 + al, -2.0 * cosW, 1.0 - al, 1.0, -2.0 * cosW, 1.0);
            break;
        }

        case 7:
        {
            const double a = std::pow (10.0, gainDb / 40.0);
            const double be = beta (a, 4.0);
            set ((a + 1.0) - (a - 1.0) * cosW + be,
                 2.0 * ((a - 1.0) - (a + 1.0) * cosW),
                 (a + 1.0) - (a - 1.0) * cosW - be,
                 a * ((a + 1.0) + (a - 1.0) * cosW + be),
                 -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW),
                 a * ((a + 1.0) + (a - 1.0) * cosW - be));
            break;
        }

        case 8:
        {
            const double al = alpha (0.50001, 8.0);
            set (1.0 + al, -2.0 * cosW, 1.0 - al, (1.0 - cosW) * 0.5, 1.0 - cosW, (1.0 - cosW) * 0.5);
            // The low-pass runs the needle ballistics: a larger offset, restarted positive on
            // every retune.
            denormalOffset = 1e-12;
            break;
        }

        case 10:
        {
            // The all-pass uses the plain bandwidth term, without the widening near half the
            // sample rate that alpha applies.
            const double al = sinW / (2.0 * q);
            set (1.0 + al, -2.0 * cosW, 1.0 - al, 1.0 - al, -2.0 * cosW, 1.0);
            break;
        }

        default: // 0 and unknown types keep all six at 1
            break;
    }
}

void CBiquad::reset()
{
    x1 = x2 = y0 = y1 = y2 = 0.0;
}

void CBiquad::setQ (double newQ)
{
    // Each setter recomputes at once without clearing the signal state.
    q = newQ;
    calcCoefficients();
}

void CBiquad::setFrequency (double newFrequency)
{
    frequency = newFrequency;
    calcCoefficients();
}

void CBiquad::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;

    // The limit here assumes a plausible rate; calcCoefficients then applies the real one.
    const double r = (newSampleRate >= 20000.0 && newSampleRate <= 200000.0) ? newSampleRate : 44100.0;
    // r falls back to 44100 outside 20000..200000 Hz. At 10000 Hz a 6000 Hz corner passes this
    // check (limit 22005.9), and calcCoefficients then lowers it to 4990.
    if (frequency > maxFrequencyRatio * r)
        frequency = maxFrequencyRatio * r;

    calcCoefficients();
}
} // namespace veld::kit
