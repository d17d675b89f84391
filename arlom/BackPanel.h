#pragma once

#include "kit/SettingsFace.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veld::arlom
{
// The mono settings face, 274 x 167: artwork and the version text only. The settings are Veld
// Arlo's and are changed there; any click on this face asks the editor to return to the meter
// face. It keeps the listener bases of the family's settings faces, with nothing to listen to.
// Message thread only.
class BackPanel : public veld::kit::SettingsFace,
                  public juce::Button::Listener
{
public:
    BackPanel();
    ~BackPanel() override;

    void buttonClicked (juce::Button*) override {}

    static constexpr int faceWidth = 274, faceHeight = 167;
    static constexpr int versionX = 84, versionY = 84, versionWidth = 110, versionHeight = 14;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace veld::arlom
