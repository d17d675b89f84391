/*
 * Builds the mono PPM settings face from its embedded artwork.
 */
#include "corram/BackPanel.h"

#include "corram/CorraMArt.h"

namespace veld::corram
{
BackPanel::BackPanel() : SettingsFace (faceWidth, faceHeight, versionBox)
{
    // A missing resource leaves a null background, which draws nothing.
    background = decodeCorraMArt ("settings_face_png");
    setWantsKeyboardFocus (true);
}

BackPanel::~BackPanel() = default;
} // namespace veld::corram
