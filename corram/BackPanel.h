#pragma once

#include "kit/SettingsFace.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veld::corram
{
// The mono PPM settings face, 274 x 167: artwork and the version text only. The settings are Veld
// Corra's and are changed there; any click on this face asks the editor to return to the meter
// face. It keeps the slider listener base of the family's settings faces, with nothing to listen
// to. Message thread only.
class BackPanel : public veld::kit::SettingsFace
{
public:
    BackPanel();
    ~BackPanel() override;

    static constexpr int faceWidth = 274, faceHeight = 167;
    // Where the version text is painted (fitted, centred at the bottom, one line).
    static inline const juce::Rectangle<int> versionBox { 82, 84, 110, 14 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace veld::corram
