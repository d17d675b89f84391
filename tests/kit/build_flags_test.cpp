// The compiler settings the meters' bit-exact arithmetic depends on: a value rounded to float and
// widened again stays rounded when the compiler pairs two of them (GCC 12's basic-block vectorizer
// drops the rounding of such a pair unless it is turned off), and a product followed by a sum is
// never fused into one rounding.
#include <gtest/gtest.h>

#include <cmath>

namespace
{
double toFloatPrecision (double x)
{
    return (double) (float) x;
}

// Mid and side of two high-passed samples and their levels, as the meters compute them.
__attribute__ ((noinline)) void levels (const double* in, double midGain, double gain, double* out)
{
    const double a = toFloatPrecision (in[0]), b = toFloatPrecision (in[1]);
    const double mid = toFloatPrecision (toFloatPrecision (a + b) * midGain);
    const double side = toFloatPrecision (a - b);
    out[0] = toFloatPrecision (std::fabs (mid) * gain);
    out[1] = toFloatPrecision (std::fabs (side) * gain);
}

__attribute__ ((noinline)) double productThenSum (double a, double b, double c)
{
    return a * b + c;
}

TEST (BuildFlags, PairedFloatRoundTripsKeepTheirRounding)
{
    volatile double left = -9.9943035279464153e-15, right = 0.19988606870174408;
    const double in[] { left, right };
    double out[2];
    levels (in, 1.0, 3.98, out);
    EXPECT_EQ (out[0], 0.79554653167724609); // the float nearest 0.19988606870174408 * 3.98
    EXPECT_EQ (out[1], 0.79554653167724609);
}

TEST (BuildFlags, ProductsAreRoundedBeforeTheSum)
{
    // 1 + 2^-30 squared is 1 + 2^-29 + 2^-60; rounded before the sum, the 2^-60 is lost.
    volatile double a = 1.0 + std::ldexp (1.0, -30), c = -(1.0 + std::ldexp (1.0, -29));
    EXPECT_EQ (productThenSum (a, a, c), 0.0);
}
} // namespace
