#pragma once

#include <juce_core/juce_core.h>

namespace veld::kit
{
// The store text of a setting's value: the float widened to double in C-locale "%.9g" form,
// whatever the process locale (0.222f gives "0.222000003", 0.5f "0.5", 1.0f "1").
juce::String numberText (float value);

// The magnitude (>= 0) with exactly `decimals` decimals, rounded half up on its exact binary
// value (2.25 with 1 decimal gives "2.3"; 0.15, just below a tie in binary, gives "0.1").
juce::String fixedHalfUp (double magnitude, int decimals);

// A number as the framework's decibel text would show it (floor -100 shown as "-INF dB", "+"
// for values >= 0, magnitude rounded half up to the given decimals, " dB"), then trimmed of
// leading "+" and trailing " dB" characters: "0.10" for 0.1 with 2 decimals, "-0.0" for -0.0004
// with 1. NaN reads as the floor, +inf as "INF".
juce::String trimmedDecibelText (double value, int decimals);
} // namespace veld::kit
