#include "platform/AaxStandInLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace veld::platform
{
namespace
{
// Casts the dlsym pointer to the entry-point type; a failed name is added to a comma-separated
// list, e.g. "ACFStartup, ACFShutdown" when both are absent.
template <typename Fn>
bool find (void* handle, const char* name, Fn& fn, std::string& missing)
{
    fn = reinterpret_cast<Fn> (dlsym (handle, name));
    if (fn == nullptr)
        missing += (missing.empty() ? "" : ", ") + std::string (name);
    return fn != nullptr;
}
} // namespace

AaxStandInModule::AaxStandInModule (void* h, std::string path, EntryPoints e)
    : handle (h), file (std::move (path)), entry (e)
{
}

std::unique_ptr<AaxStandInModule> AaxStandInModule::load (const std::string& path, std::string& error)
{
    struct stat info {};
    // Checked first so a missing file gets its own message instead of dlopen's.
    if (stat (path.c_str(), &info) != 0)
    {
        error = "no such file: " + path;
        return nullptr;
    }

    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // on a later call; RTLD_LOCAL keeps the plug-in's symbols out of reach of libraries loaded
    // later.
    void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }

    EntryPoints e;
    std::string missing;
    // All seven lookups run even after one fails, so the message names every missing entry point.
    find (handle, "ACFStartup", e.startup, missing);
    find (handle, "ACFShutdown", e.shutdown, missing);
    find (handle, "ACFGetSDKVersion", e.getSdkVersion, missing);
    find (handle, "ACFRegisterPlugin", e.registerPlugin, missing);
    find (handle, "ACFRegisterComponent", e.registerComponent, missing);
    find (handle, "ACFGetClassFactory", e.getClassFactory, missing);
    find (handle, "ACFCanUnloadNow", e.canUnloadNow, missing);

    if (! missing.empty())
    {
        dlclose (handle);
        error = path + " is not an AAX stand-in plug-in (missing " + missing + ")";
        return nullptr;
    }

    // Startup runs only once all seven entry points are known; a refusal unloads the library
    // again.
    if (const auto result = e.startup(); result != VELD_AAX_OK)
    {
        dlclose (handle);
        error = path + " refused to start: " + aaxResultText (result);
        return nullptr;
    }

    return std::unique_ptr<AaxStandInModule> (new AaxStandInModule (handle, path, e));
}

AaxStandInModule::~AaxStandInModule()
{
    // A module with live instances must stay mapped: their code lives in it.
    if (entry.shutdown() == VELD_AAX_OK && entry.canUnloadNow() == VELD_AAX_OK)
        dlclose (handle);
}

std::unique_ptr<AaxStandInInstance> AaxStandInInstance::create (const VeldAaxFactory& factory)
{
    if (factory.create == nullptr)
        return nullptr;
    // A null from create is passed on rather than wrapped.
    auto* instance = factory.create();
    return instance != nullptr ? std::make_unique<AaxStandInInstance> (factory, instance) : nullptr;
}

const char* aaxResultText (VeldAaxResult result)
{
    switch (result)
    {
        case VELD_AAX_OK:                 return "ok";
        case VELD_AAX_ERROR_NULL_OBJECT:  return "null object";
        case VELD_AAX_ERROR_UNKNOWN_ID:   return "unknown id";
        case VELD_AAX_ERROR_BAD_SIZE:     return "bad size";
        case VELD_AAX_ERROR_NOT_STARTED:  return "not started";
        case VELD_AAX_ERROR_BUSY:         return "instances still alive";
        case VELD_AAX_ERROR_FAILED:       return "failed";
        case VELD_AAX_ERROR_BAD_VALUE:    return "bad value";
        default:                          return "unknown error";
    }
}
} // namespace veld::platform
