#pragma once

#include "corra/MeterSettings.h"
#include "kit/Relaxed.h"
#include "kit/SettingsTable.h"

#include <atomic>
#include <cstdint>

namespace veld::corram
{
using kit::Relaxed;

// This product's setting ids (setSetting, the load order): Veld Corra's setting indices 0..5,
// without its mid attenuation.
namespace setting
{
constexpr int reference = 0, integration = 1, holdTime = 2, returnTime = 3, overCount = 4, overReference = 5;
constexpr int count = 6;
} // namespace setting
static_assert (setting::reference == corra::setting::reference && setting::integration == corra::setting::integration
                   && setting::holdTime == corra::setting::holdTime && setting::returnTime == corra::setting::returnTime
                   && setting::overCount == corra::setting::overCount
                   && setting::overReference == corra::setting::overReference,
               "the shared PPM values are kept by Veld Corra's setting indices");

// The settings as this product reads them: Veld Corra's key, value names, default texts and
// fallbacks, by this product's ids, in Veld Corra's load order (its setting-index order) without
// the mid attenuation. Never written.
inline constexpr auto settingsTable = kit::readerOf (
    veld::corra::settingsTable,
    std::array<int, setting::count> { veld::corra::setting::reference, veld::corra::setting::integration,
                                      veld::corra::setting::holdTime, veld::corra::setting::returnTime,
                                      veld::corra::setting::overCount, veld::corra::setting::overReference });
static_assert (kit::isValidTable (settingsTable) && ! settingsTable.writes);
static_assert (settingsTable.loadOrder[0] == setting::reference && settingsTable.loadOrder[1] == setting::integration
               && settingsTable.loadOrder[2] == setting::holdTime && settingsTable.loadOrder[3] == setting::returnTime
               && settingsTable.loadOrder[4] == setting::overCount && settingsTable.loadOrder[5] == setting::overReference);

// The mono PPM meter's settings: this plug-in file's own set, shared by its instances in one
// process and separate from Veld Corra's (the two meet only in the store). Each setting is a
// normalised value 0..1 plus what derives from it, by Veld Corra's rules (corra::PpmSettingValues).
// Only sample-rate free values are shared (times in ms, gains, counts); each processor derives its
// per-sample coefficients from the times at its own rate.
//
// Written on host threads (every processor construction) and the message thread (the editor's
// reads); read by every instance's audio thread without a lock.
struct MeterSettings : corra::PpmSettingValues<MeterSettings>
{
    // Stores a normalised value for id 0..5 and derives its values. A value that is not finite,
    // or an unknown id, changes nothing; others are limited to 0..1.
    static void set (int id, float value);

    // The normalised value of id 0..5 as float (what the store holds); 0 for any other id.
    static float get (int id);

    // For tests only: back to the process-start state (all zero).
    static void resetForTesting();
};

// The stored value of one setting parsed as the load rule parses it (its default text when
// missing), without the range check; 0 for an unknown id. Blocking file I/O: never the audio thread.
float readRegistrySetting (int id);

// The load rule: one snapshot of Veld Corra's key, each value not within 0..1 (NaN included)
// replaced by its fallback, applied in id order. Writes nothing to the store. Blocking file I/O
// and no lock of the processors: host threads and the message thread only.
void loadMeterSettings();
} // namespace veld::corram
