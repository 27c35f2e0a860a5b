// This build runs on the simulated machine: while the library loads, the
// machine the environment names (EF_SIM_TOPOLOGY, EF_SIM_TIME_SCALE,
// EF_SIM_STATE, EF_SIM_COMMAND_LOG) is put behind the device I/O seam. A machine that cannot be
// built leaves no backend: nothing is found, and the reason is on standard
// error.
#include "platform/sim/Simulation.h"

#include <cstdio>
#include <exception>

namespace
{

bool installSimulatedMachine()
{
    try
    {
        Platform::Sim::Simulation::installFromEnvironment();
        return true;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "simulated machine not installed: %s\n", error.what());
        return false;
    }
}

const bool g_machineInstalled = installSimulatedMachine();

} // namespace
