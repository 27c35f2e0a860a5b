/*
 * Builds a simulated machine from environment variables and installs it as the platform's backend.
 * installFromEnvironment picks the topology, then applies an optional time scale, state file and
 * command log before calling install. tryInstallFromEnvironment turns any exception from that into
 * a recorded reason and a false result. install puts the registry, services and devices backend in
 * place before the host system itself, and uninstall removes them in the reverse order.
 */
#include "platform/sim/Simulation.h"

#include "platform/Clock.h"
#include "platform/DeviceIo.h"
#include "platform/SystemSetup.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"
#include "platform/sim/SimSystemSetup.h"
#include "platform/sim/Topology.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace Platform::Sim
{
namespace
{

std::string environment(const char* name)
{
    // An unset variable and a variable set to an empty string both give an empty string, so
    // callers treat both as unset.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

std::shared_ptr<Machine> Simulation::installFromEnvironment()
{
    const std::string topology = environment(TopologyVariable);
    // No topology file named means the built-in machine; a named file that cannot be used throws
    // from Topology::fromFile.
    std::shared_ptr<Machine> machine = topology.empty() ? Topology::builtIn() : Topology::fromFile(topology);
    const std::string scale = environment(TimeScaleVariable);
    if (!scale.empty())
    {
        std::size_t used = 0;
        // Starts at -1 so that a parse that throws cannot pass the check below: used is reset to 0
        // and the value stays negative.
        double value = -1;
        try
        {
            value = std::stod(scale, &used);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        // The whole text must be consumed and the value must not be negative. "2x" parses 2 with
        // used 1 of 2 and is refused; "-1" is refused by the sign. The negated comparison also
        // refuses a NaN, since NaN >= 0 is false.
        if (used != scale.size() || !(value >= 0))
        {
            throw TopologyError(std::string(TimeScaleVariable) + " must be a number not below 0, not \"" +
                                scale + "\"");
        }
        machine->setTimeScale(value);
    }
    const std::string state = environment(StateVariable);
    if (!state.empty())
    {
        machine->useStateFile(state);
    }
    const std::string commandLog = environment(CommandLogVariable);
    if (!commandLog.empty())
    {
        // Opening the log happens before install, so a log that cannot be opened throws before any
        // backend is replaced.
        machine->log().writeTo(commandLog);
    }
    install(machine);
    return machine;
}

bool Simulation::tryInstallFromEnvironment()
{
    try
    {
        installFromEnvironment();
        return true;
    }
    catch (const std::exception& error)
    {
        // The same reason goes to DeviceIo, so later device calls can report it, and to standard
        // error.
        const std::string reason = std::string("the simulated machine cannot be built: ") + error.what();
        DeviceIo::installUnavailable(reason);
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
}

void Simulation::install(std::shared_ptr<Machine> machine)
{
    // The host system around the machine answers the operating system's
    // queries and passes the machine's device nodes through.
    auto system = std::make_shared<SimHostSystem>(std::move(machine));
    // Its registry, services and present devices for the installer code.
    SystemSetup::installBackend(SimSystemSetup::fromModel(system->model()));
    SimHostSystem::install(std::move(system));
}

void Simulation::uninstall()
{
    // The host system goes first, then the setup backend is cleared with nullptr.
    SimHostSystem::uninstall();
    SystemSetup::installBackend(nullptr);
}

} // namespace Platform::Sim
