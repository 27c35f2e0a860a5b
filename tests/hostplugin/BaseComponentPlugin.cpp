// A component library of the installer framework's base class alone, for the
// stand-in host: its install state and base installation come from the
// installer library over the simulated host of the machine the environment
// names. The loader's attach and detach reach it through the plug-in's own
// library entry.
#include "installer/CBaseComponent.h"
#include "installer/InstallerSystem.h"
#include "installer/ZyrInterface.h"
#include "platform/Environment.h"
#include "platform/sim/Simulation.h"
#include "plugin/LibraryEntry.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace
{

// The base class as it is, but for the installed version's comparison,
// which EF_TEST_VERSION_COMPARISON may replace: the base class's own
// comparison answers only 0, 1 and 2, and an installer component may answer
// others.
class TestComponent : public CBaseComponent
{
public:
    int compareInstalledVersion() override
    {
        const std::optional<std::string> replaced =
            Platform::Environment::variable("EF_TEST_VERSION_COMPARISON");
        if (replaced && !replaced->empty())
        {
            try
            {
                return std::stoi(*replaced);
            }
            catch (const std::exception&)
            {
                return -1;
            }
        }
        return CBaseComponent::compareInstalledVersion();
    }
};

// Made at attach, started at the first export call, as the plug-in's own
// component is.
CBaseComponent* g_component = nullptr;
bool g_started = false;

CBaseComponent* startedComponent()
{
    if (g_component != nullptr && !g_started)
    {
        g_started = true;
        g_component->Initialize();
    }
    return g_component;
}

const bool g_machineInstalled = Platform::Sim::Simulation::tryInstallFromEnvironment();

} // namespace

std::int32_t libraryEntryPoint(void* module, std::uint32_t reason, void*)
{
    if (reason == Zyr::ProcessAttach && g_component == nullptr)
    {
        setModuleHandle(module);
        g_component = new TestComponent();
    }
    else if (reason == Zyr::ProcessDetach)
    {
        delete g_component;
        g_component = nullptr;
    }
    return 1;
}

extern "C"
{

    std::int32_t GetInterfaceVersion(std::int32_t* version)
    {
        startedComponent();
        if (version != nullptr)
        {
            *version = Zyr::InterfaceVersion;
        }
        return 1;
    }

    std::int32_t GetProperty(std::uint32_t id, void* out, std::uint32_t size, const char16_t* language)
    {
        CBaseComponent* component = startedComponent();
        return component != nullptr ? component->GetProperty(id, out, size, language) : 0;
    }

    std::int32_t Install(std::uint32_t first, Zyr::MessageCallback callback, char16_t* text,
                         std::uint32_t length, const char16_t* language)
    {
        CBaseComponent* component = startedComponent();
        return component != nullptr ? component->Install(first, callback, text, length, language) : 0;
    }

    std::int32_t WrapUp()
    {
        startedComponent();
        return 1;
    }

} // extern "C"
