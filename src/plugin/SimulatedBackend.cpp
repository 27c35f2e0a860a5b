// This build runs on the simulated machine: while the library loads, the
// machine the environment names (EF_SIM_TOPOLOGY, EF_SIM_TIME_SCALE,
// EF_SIM_STATE, EF_SIM_COMMAND_LOG) is put behind the device I/O seam. A
// machine that cannot be built leaves its reason there instead (and on
// standard error): the engine's discovery reports it and fails the run.
#include "platform/sim/Simulation.h"

namespace
{

const bool g_machineInstalled = Platform::Sim::Simulation::tryInstallFromEnvironment();

} // namespace
