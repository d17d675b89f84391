/*
 * Reads the manual's location from a per-user registry value, and opens it with the desktop's
 * associated program once the path names something.
 */
#include "kit/ManualPath.h"

#include "platform/DocumentOpener.h"
#include "platform/WindowsRegistry.h"

namespace veld::kit
{
juce::String readManualPath()
{
    // The empty default comes back when the value is absent.
    return platform::WindowsRegistry::getValue ("HKEY_CURRENT_USER\\Software\\Veld-works\\VELDGAUGE21\\manualpath", {});
}

void openManual (const juce::String& path)
{
    if (path.isEmpty())
        return;
    if (! platform::namesExistingFileOrFolder (path))
        return;
    platform::openDocument (path);
}
} // namespace veld::kit
