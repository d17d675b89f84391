#pragma once

#include "arlo/MeterSettings.h"
#include "kit/Relaxed.h"
#include "kit/SettingsStore.h"
#include "kit/SettingsTable.h"

#include <atomic>
#include <cstdint>

namespace veld::arlom
{
using kit::Relaxed;

// This product's setting ids (setSetting, getSetting); Veld Arlo's mid attenuation is not among them.
namespace setting
{
constexpr int meterType = 0, reference = 1, integration = 2, backlight = 3, holdTime = 4, overCount = 5,
              overReference = 6;
constexpr int count = 7;
} // namespace setting

// The settings as this product reads them: Veld Arlo's key, value names, default texts and
// fallbacks, by this product's ids, in Veld Arlo's load order without the mid attenuation
// (integration, reference, type, backlight, hold, over count, over reference). Never written.
// Veld Arlo's setting index of each of this product's ids.
inline constexpr std::array<int, setting::count> arloSettingOf {
    veld::arlo::setting::meterType, veld::arlo::setting::reference, veld::arlo::setting::integration,
    veld::arlo::setting::backlight, veld::arlo::setting::holdTime,  veld::arlo::setting::overCount,
    veld::arlo::setting::overReference
};

inline constexpr auto settingsTable = kit::readerOf (veld::arlo::settingsTable, arloSettingOf);
static_assert (kit::isValidTable (settingsTable) && ! settingsTable.writes);
static_assert (settingsTable.loadOrder[0] == setting::integration && settingsTable.loadOrder[1] == setting::reference
               && settingsTable.loadOrder[2] == setting::meterType && settingsTable.loadOrder[3] == setting::backlight
               && settingsTable.loadOrder[4] == setting::holdTime && settingsTable.loadOrder[5] == setting::overCount
               && settingsTable.loadOrder[6] == setting::overReference);

// The mono VU meter's settings: this plug-in file's own set, shared by its instances in one
// process and separate from Veld Arlo's (the two meet only in the store). Each setting is a
// normalised value 0..1 plus what derives from it, by Veld Arlo's rules (arlo::VuSettingValues).
// Written on host threads (every processor construction) and the message thread (the editor's
// loads); read by every instance's audio thread without a lock: every value is a relaxed atomic.
struct MeterSettings : veld::arlo::VuSettingValues<MeterSettings>
{

    // Moves on every change of what the ballistic filters are tuned from (type A or B, the
    // integration time). Each processor retunes its own pair on its audio thread at the start of
    // its next block once it sees it moved. Released after the values it stands for are stored,
    // so the audio thread that acquires it reads them.
    static inline std::atomic<std::uint32_t> ballisticsGeneration { 0 };

    // Stores a normalised value for id 0..6 and derives its values. A value that is not finite,
    // or an unknown id, changes nothing; others are limited to 0..1.
    static void set (int id, float value);

    // The normalised value of id 0..6 as float; 0 for any other id.
    static float get (int id);

    // For tests only: back to the process-start state (all zero).
    static void resetForTesting();
};

// The stored value of one setting parsed as the load rule parses it (its default text when
// missing), without the range check; 0 for an unknown id. Blocking file I/O: never the audio thread.
float readRegistrySetting (int id);

// The load rule: one snapshot of Veld Arlo's key, each value not within 0..1 (NaN included)
// replaced by its fallback, applied in the table's load order. Writes nothing to the store.
// Blocking file I/O and no lock of the processors: host threads and the message thread only.
void loadMeterSettings();
} // namespace veld::arlom
