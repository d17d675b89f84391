#pragma once

namespace veld::kit
{
// The poller role of a mono edition's editors: in each plug-in file and process at most one open
// editor re-reads the stereo product's saved settings, on every 1501st tick (it counts 1500 ticks
// and reads on the next). The role is taken by the first editor made while it is free, or by the
// next tick of any open editor while it is free; only the holder's destruction frees it. The tick
// that takes the role does not count, so the first read comes 1501 ticks after it.
//
// A base of the editors that share the mechanism; `roleTaken` is the editor class's own static
// flag, which makes the role one per product library, that is one per plug-in file. Message
// thread only.
class SettingsPoller
{
public:
    // Ticks counted before the reading tick.
    static constexpr int pollCountTicks = 1500;

    bool isPoller = false;
    int pollCounter = 0; // ticks counted since the role was taken or the last read

protected:
    explicit SettingsPoller (bool& roleTakenFlag) noexcept : roleTaken (roleTakenFlag) {}

    ~SettingsPoller()
    {
        // The next editor of the plug-in file that ticks takes the role over.
        if (isPoller)
            roleTaken = false;
    }

    void takePollerRoleIfFree() noexcept
    {
        if (roleTaken)
            return;

        roleTaken = true;
        pollCounter = 0;
        isPoller = true;
    }

    // The poller's step that ends every tick: takes the role when it is free and says whether
    // this tick reads the settings.
    bool pollStep() noexcept
    {
        const bool wasPoller = isPoller;
        takePollerRoleIfFree();

        if (! wasPoller)
            return false;

        if (pollCounter < pollCountTicks)
        {
            ++pollCounter;
            return false;
        }

        pollCounter = 0;
        return true;
    }

private:
    bool& roleTaken;

    SettingsPoller (const SettingsPoller&) = delete;
    SettingsPoller& operator= (const SettingsPoller&) = delete;
};
} // namespace veld::kit
