#pragma once

#include "platform/DeviceIo.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/ControllerActivity.h"
#include "platform/sim/ControllerFirmwareStore.h"
#include "platform/sim/ControllerNvram.h"
#include "platform/sim/DeferredDriveUpdates.h"
#include "platform/sim/DriveFirmware.h"
#include "platform/sim/Enclosure.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/FirmwareActivation.h"
#include "platform/sim/HandlerFailure.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/MaintenanceHandlers.h"
#include "platform/sim/ModuleFirmwareStore.h"
#include "platform/sim/ScriptedAnswers.h"
#include "platform/sim/SepFirmware.h"
#include "platform/sim/Target.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Sim
{

// The simulated machine: adapters with their device nodes, the enclosures,
// SEPs, expanders and drives behind them, and the storage drivers that answer
// the I/O controls sent to the nodes (it is the device I/O backend).
//
// A topology loader (Topology.h) builds it; after that its devices are fixed
// and it may be called from many threads at once. Each request costs its
// device a virtual time (Platform::Clock) and a device serves one request at
// a time. Armed faults answer in place of the device; every request is
// written to the command log.
class Machine : public DeviceIoBackend
{
public:
    static constexpr std::chrono::nanoseconds DefaultCost = std::chrono::milliseconds(1);

    Machine();
    ~Machine() override;

    // --- Building (before the machine serves requests) -------------------
    Adapter& addAdapter(std::unique_ptr<Adapter> adapter);
    Target& addTarget(std::unique_ptr<Target> target);
    void addEnclosure(Enclosure enclosure);

    // --- Topology ----------------------------------------------------------
    const std::vector<std::unique_ptr<Adapter>>& adapters() const { return m_adapters; }
    const std::vector<std::unique_ptr<Target>>& targets() const { return m_targets; }
    const std::vector<Enclosure>& enclosures() const { return m_enclosures; }

    Device* device(std::string_view id) const;
    Adapter* adapter(std::string_view id) const;
    Target* target(std::string_view id) const;
    const Enclosure* enclosure(std::string_view id) const;
    // The adapter whose device node has this path (compared without case, as
    // the host system does).
    Adapter* adapterByNode(std::string_view path) const;

    // The adapter's devices (those present) and enclosures, in the order
    // they were added.
    std::vector<Target*> targetsOf(const Adapter& adapter) const;
    std::vector<const Enclosure*> enclosuresOf(const Adapter& adapter) const;
    // The first present device of the adapter, in the order added, that the
    // test accepts; only the accepted ones are asked whether present.
    Target* firstTarget(const Adapter& adapter, const std::function<bool(const Target&)>& accepts) const;
    // The same among the adapter's devices of the device index only, found
    // without a walk over the others.
    Target* firstTarget(const Adapter& adapter, std::uint16_t deviceIndex,
                        const std::function<bool(const Target&)>& accepts) const;
    Target* targetBySasAddress(const Adapter& adapter, const Address8& address) const;
    Target* targetByLunAddress(const Adapter& adapter, const Address8& address) const;
    Target* targetByScsiAddress(const Adapter& adapter, const ScsiAddress& address) const;

    // --- State that requests change ---------------------------------------
    std::string revision(const Device& device) const;
    // Sets the firmware revision (a flash took effect); saved to the state
    // file when one is in use.
    void setRevision(Device& device, std::string revision);
    bool backgroundActivityPaused(const Device& device) const;
    void setBackgroundActivityPaused(const Device& device, bool paused);

    // A device that restarts is gone for a while (virtual time): no device
    // list shows it and no request reaches it; afterwards it is back.
    void takeOffline(const Device& device, std::chrono::nanoseconds duration);
    bool isPresent(const Device& device) const;

    // Keeps firmware revisions in a file between runs: revisions saved there
    // replace those of the topology now, and every change is saved. The file
    // also shows every SEP's revision: it is written now (unless it holds
    // something that is no state) and after every change. An empty path
    // stops saving.
    void useStateFile(const std::string& path);

    // --- Time ----------------------------------------------------------------
    // The speed of Platform::Clock the machine is meant to run at (virtual
    // seconds per wall second); Simulation::install applies it.
    static constexpr double DefaultTimeScale = 1000.0;
    double timeScale() const;
    void setTimeScale(double scale);

    // Virtual time a request costs its device. The most specific setting
    // wins: device and kind, device, kind, then the machine's default (1 ms;
    // opening a node costs nothing and does not wait for the device).
    // An empty device id sets the machine-wide values.
    void setCost(const std::string& deviceId, std::optional<RequestKind> kind, std::chrono::nanoseconds cost);
    std::chrono::nanoseconds cost(const Device& device, RequestKind kind) const;

    // --- Behaviour, faults and log ---------------------------------------
    HandlerTable& handlers() { return m_handlers; }
    FaultInjector& faults() { return m_faults; }
    CommandLog& log() { return m_log; }
    const CommandLog& log() const { return m_log; }
    // Firmware downloads of the SEPs, with their settings and faults.
    SepFirmware& sepFirmware() { return m_sepFirmware; }
    // Hot-plug events, active ROM image and resets of the RAID controllers.
    ControllerActivity& controllerActivity() { return m_controllerActivity; }
    const ControllerActivity& controllerActivity() const { return m_controllerActivity; }
    // Firmware images collected and flashed by the RAID controllers, their
    // online activation, the NVRAMs behind them and the images of their
    // modules.
    ControllerFirmwareStore& controllerFirmware() { return m_controllerFirmware; }
    FirmwareActivation& firmwareActivation() { return m_firmwareActivation; }
    ControllerNvram& controllerNvram() { return m_controllerNvram; }
    ModuleFirmwareStore& moduleFirmware() { return m_moduleFirmware; }
    // What the RAID controllers blink (MaintenanceHandlers.h).
    ControllerMaintenance& maintenance() { return m_maintenance; }
    // What devices answer to the commands of ScriptedAnswers.h.
    ScriptedAnswers& scriptedAnswers() { return m_scriptedAnswers; }
    // Deferred drive updates the RAID controllers keep for their next
    // reboot, and the firmware downloads of the drives and tape drives.
    DeferredDriveUpdates& deferredUpdates() { return m_deferredUpdates; }
    DriveFirmware& driveFirmware() { return m_driveFirmware; }

    // Runs a handler for a request to `device`. A handler that throws is a
    // fault of the machine: it is recorded (handlerFailures) and written to
    // standard error, and `failed` answers in its place.
    template <typename Result, typename Handler>
    Result runHandler(const Device& device, RequestKind kind, std::optional<std::uint32_t> code,
                      Handler&& handler, Result failed)
    {
        try
        {
            return handler();
        }
        catch (const std::exception& e)
        {
            recordHandlerFailure(device, kind, code, e.what());
        }
        catch (...)
        {
            recordHandlerFailure(device, kind, code, "an exception of no standard type");
        }
        return failed;
    }
    // Every handler failure since the machine started (or the last take),
    // oldest first; takeHandlerFailures also forgets them. Tests expect none.
    std::vector<HandlerFailure> handlerFailures() const;
    std::vector<HandlerFailure> takeHandlerFailures();

    // --- Device I/O backend ------------------------------------------------
    DeviceOpenResult open(const std::string& path, DeviceAccess access) override;
    IoControlResult ioControl(DeviceHandle handle, std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                              std::span<std::uint8_t> data) override;
    void close(DeviceHandle handle) override;
    std::size_t openNodeCount() const;

    // --- Serving one request (used by the drivers) -----------------------
    struct Exchange
    {
        RequestKind kind = RequestKind::Other;
        Device* device = nullptr;
        std::string node;
        std::string transport;
        std::vector<std::uint8_t> command;
        // The data sent to the device, in the caller's request (the log keeps
        // a copy of it).
        std::span<const std::uint8_t> dataOut;
        std::optional<std::uint8_t> opcode; // what faults may filter on
        std::uint32_t timeoutSeconds = 0;
        // Set by the work.
        std::uint32_t returnCode = 0;
        std::uint8_t scsiStatus = 0;
    };
    using Work = std::function<IoControlResult(const Fault* scsiFault)>;

    // Runs one request on its device: an armed transport fault answers in
    // its place; otherwise the device is taken, its cost is spent and the
    // work runs (with the SCSI-status fault, if one is armed). The request is
    // logged; the exchange's texts and command bytes move into the log, so
    // it is spent afterwards.
    IoControlResult serve(Exchange& exchange, const Work& work);
    // Logs a request that reached no device: the I/O control fails with the
    // error, or (error 0) succeeds with the refusal written into the request
    // by the driver. The exchange is spent as by serve.
    IoControlResult refuse(Exchange& exchange, std::uint32_t error);

private:
    struct Node
    {
        Adapter* adapter = nullptr;
        std::string path;
        DeviceAccess access = DeviceAccess::ReadWrite;
    };

    // Every device of the adapter, present or not.
    const std::vector<Target*>& targetsAdded(const Adapter& adapter) const;
    // The exchange's texts and command bytes move into the log entry.
    void record(Exchange& exchange, const IoControlResult& result, bool faulted);
    void recordHandlerFailure(const Device& device, RequestKind kind, std::optional<std::uint32_t> code,
                              const char* what);
    void saveStateLocked() const;

    std::vector<std::unique_ptr<Adapter>> m_adapters;
    std::vector<std::unique_ptr<Target>> m_targets;
    std::vector<Enclosure> m_enclosures;
    std::map<std::string, Device*, std::less<>> m_byId;
    std::map<std::string, Adapter*> m_byNode; // node path in lower case
    std::map<const Adapter*, std::vector<Target*>> m_targetsByAdapter;
    // The same by device index too, each in the order added.
    std::map<std::pair<const Adapter*, std::uint16_t>, std::vector<Target*>> m_targetsByIndex;
    std::map<std::string, std::size_t, std::less<>> m_enclosureIndex;
    std::map<std::string, std::vector<std::size_t>> m_enclosuresByAdapter;

    HandlerTable m_handlers;
    FaultInjector m_faults;
    CommandLog m_log;
    SepFirmware m_sepFirmware;
    ControllerActivity m_controllerActivity;
    ControllerFirmwareStore m_controllerFirmware;
    FirmwareActivation m_firmwareActivation{m_controllerFirmware};
    ControllerNvram m_controllerNvram;
    ModuleFirmwareStore m_moduleFirmware;
    ControllerMaintenance m_maintenance;
    ScriptedAnswers m_scriptedAnswers;
    DeferredDriveUpdates m_deferredUpdates;
    DriveFirmware m_driveFirmware;

    mutable std::mutex m_failureMutex;
    std::vector<HandlerFailure> m_handlerFailures;

    mutable std::mutex m_stateMutex;
    std::map<const Device*, bool> m_paused;
    std::map<const Device*, std::chrono::nanoseconds> m_offlineUntil;        // Clock::monotonic
    std::map<std::pair<std::string, int>, std::chrono::nanoseconds> m_costs; // (device id, kind or -1)
    std::string m_stateFile;
    double m_timeScale = DefaultTimeScale;
    std::map<std::string, std::string> m_savedRevisions;

    mutable std::mutex m_nodeMutex;
    std::map<DeviceHandle, Node> m_nodes;
    DeviceHandle m_nextHandle = 0x100;
};

} // namespace Platform::Sim
