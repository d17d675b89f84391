#pragma once

// Host side of our AAX stand-in interface: loads an .aaxplugin file, finds its seven entry
// points and starts it. Free of the framework on purpose, so a host built with its own framework
// copy (tools/host) and the tests can both use it.

#include "platform/AaxStandIn.h"

#include <memory>
#include <string>

namespace veld::platform
{
class AaxStandInModule
{
public:
    // Null with a reason in `error` when the file is missing, cannot be loaded, lacks one of the
    // entry points or refuses to start.
    static std::unique_ptr<AaxStandInModule> load (const std::string& path, std::string& error);

    // Shuts the module down and unloads it (it stays loaded while instances are alive).
    ~AaxStandInModule();

    struct EntryPoints
    {
        VeldAaxStartupFn startup = nullptr;
        VeldAaxShutdownFn shutdown = nullptr;
        VeldAaxGetSdkVersionFn getSdkVersion = nullptr;
        VeldAaxRegisterPluginFn registerPlugin = nullptr;
        VeldAaxRegisterComponentFn registerComponent = nullptr;
        VeldAaxGetClassFactoryFn getClassFactory = nullptr;
        VeldAaxCanUnloadNowFn canUnloadNow = nullptr;
    };

    const EntryPoints& entryPoints() const noexcept { return entry; }
    const std::string& path() const noexcept { return file; }

private:
    AaxStandInModule (void* handle, std::string path, EntryPoints);

    void* handle = nullptr;
    std::string file;
    EntryPoints entry;
};

// One plug-in instance made by a component's factory; destroys it on destruction.
class AaxStandInInstance
{
public:
    AaxStandInInstance (const VeldAaxFactory& factory, VeldAaxInstance* instance) noexcept
        : factory (factory), instance (instance) {}
    ~AaxStandInInstance() { factory.destroy (instance); }

    AaxStandInInstance (const AaxStandInInstance&) = delete;
    AaxStandInInstance& operator= (const AaxStandInInstance&) = delete;

    // Null when the factory could not create an instance.
    static std::unique_ptr<AaxStandInInstance> create (const VeldAaxFactory& factory);

    const VeldAaxFactory& api() const noexcept { return factory; }
    VeldAaxInstance* get() const noexcept { return instance; }

private:
    const VeldAaxFactory& factory;
    VeldAaxInstance* instance;
};

const char* aaxResultText (VeldAaxResult);
} // namespace veld::platform
