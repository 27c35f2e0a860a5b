#pragma once

#include <memory>
#include <string>

namespace Platform::Sim
{

class Machine;

// Puts a simulated machine behind the device I/O seam.
//
// Environment:
//   EF_SIM_TOPOLOGY    topology file (JSON) to load; unset: the built-in machine
//   EF_SIM_TIME_SCALE  speed of the platform clock (virtual seconds per wall
//                      second); unset: the topology's "timeScale" (default 1000)
//   EF_SIM_STATE       state file that keeps firmware revisions between runs;
//                      unset: nothing is kept
//   EF_SIM_COMMAND_LOG file the machine appends a line to for every request it
//                      serves (CommandLog::fileLine); unset: none
class Simulation
{
public:
    static constexpr const char* TopologyVariable = "EF_SIM_TOPOLOGY";
    static constexpr const char* TimeScaleVariable = "EF_SIM_TIME_SCALE";
    static constexpr const char* StateVariable = "EF_SIM_STATE";
    static constexpr const char* CommandLogVariable = "EF_SIM_COMMAND_LOG";

    // Builds the machine the environment names, sets the clock's time scale
    // and installs the machine as the device I/O backend. Throws
    // TopologyError when the topology file is unusable or the time scale is
    // not a number, std::runtime_error when the command log cannot be opened.
    static std::shared_ptr<Machine> installFromEnvironment();
    // installFromEnvironment for a program that cannot stop on the error (a
    // library while it loads): a machine that cannot be built leaves no
    // backend but its reason (DeviceIo::installUnavailable), also written to
    // standard error; false then.
    static bool tryInstallFromEnvironment();
    // Installs a given machine, with the host system around it
    // (SimHostSystem.h), and sets the clock to its time scale.
    static void install(std::shared_ptr<Machine> machine);
    // Removes the backend and puts the clock back to real time.
    static void uninstall();
};

} // namespace Platform::Sim
