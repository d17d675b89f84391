/*
 * Sets up the settings face's size and version-text box in the base, then loads its artwork.
 */
#include "arlom/BackPanel.h"

#include "arlom/ArloMArt.h"

namespace veld::arlom
{
BackPanel::BackPanel() : SettingsFace (faceWidth, faceHeight, { versionX, versionY, versionWidth, versionHeight })
{
    background = decodeArloMArt ("settings_face_png");
}

BackPanel::~BackPanel() = default;
} // namespace veld::arlom
