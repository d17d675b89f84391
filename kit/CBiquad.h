#pragma once

namespace veld::kit
{
// Second-order section in direct form I, computed in double precision.
//
// Types: 0 bypass, 1 high-pass, 2 one-pole high-pass, 3 low shelf, 4 peaking, 5 band-pass
// (0 dB peak), 6 notch, 7 high shelf, 8 low-pass, 9 one-pole low-pass (smoother), 10 all-pass.
//
// A tiny offset of alternating sign is added to every input and to the fed-back output so the
// recursion never decays into denormals when the signal falls silent.
//
// No locking, no allocation: the owner serialises access. The fields are public because the
// VU ballistics copy the state (x1, x2, y0, y1, y2) from one filter into another every sample.
class CBiquad
{
public:
    CBiquad (double sampleRate, int type, double frequency, double q, double gainDb);

    // Runs the filter according to its type.
    double processSample (double x)
    {
        denormalOffset = -denormalOffset;
        const double xo = x + denormalOffset;

        switch (type)
        {
            case 0:
                return x;

            case 2:
            {
                const double y = (xo - x1) * a1 + a0 * y0;
                x1 = xo;
                y0 = y;
                return y;
            }

            case 9:
            {
                const double y = xo + a0 * (y0 - xo);
                y0 = y;
                return y;
            }

            default:
                return runDirectForm (xo);
        }
    }

    // Runs the direct-form-I recursion whatever the type; type 0 passes the input through and
    // leaves even the offset alone.
    double processSampleDF1 (double x)
    {
        if (type == 0)
            return x;

        denormalOffset = -denormalOffset;
        return runDirectForm (x + denormalOffset);
    }

    void calcCoefficients();

    // Clears the signal state; parameters, coefficients and the offset stay as they are.
    void reset();

    void setQ (double newQ);
    void setFrequency (double newFrequency);
    void setSampleRate (double newSampleRate);

    double sampleRate;
    int type;
    double frequency;
    double q;
    double gainDb;
    double denormalOffset;
    double a0, a1, a2, b0, b1, b2;
    double x1, x2;
    double y0;
    double y1; // last output plus the offset of its sample: the feedback term
    double y2;

private:
    double runDirectForm (double xo)
    {
        const double y = b0 * xo + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = xo;
        y2 = y1;
        y0 = y;
        y1 = y + denormalOffset;
        return y;
    }
};
} // namespace veld::kit
