/*
 * Keeps the simulated machine's device registries and serves the requests sent to it. Adding
 * adapters, targets and enclosures fills lookup maps: by id, by lower-cased node path, by adapter,
 * and by adapter plus device index. The topology queries read these maps and keep only the targets
 * that isPresent accepts. Changing per-device state sits behind m_stateMutex, open nodes behind
 * m_nodeMutex and handler failures behind m_failureMutex. open maps a path to an adapter and hands
 * out a handle, and ioControl builds a Driver for each call, which comes back through serve or
 * refuse. serve takes any armed fault, locks the device, spends the cost and runs the work; record
 * then moves the exchange into the command log.
 */
#include "platform/sim/Machine.h"

#include "platform/Clock.h"
#include "platform/SystemError.h"
#include "platform/sim/Driver.h"
#include "platform/sim/StandardHandlers.h"
#include "platform/sim/StateFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace Platform::Sim
{
namespace
{

// Node paths are ASCII, and the host folds their case without regard to any
// locale: the key of a node path.
std::string lowerCase(std::string_view text)
{
    // Only A to Z are folded and every other byte stays as it is, so "ABC" and "abc" give the same
    // key.
    std::string lower(text);
    for (char& c : lower)
    {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower;
}

// The kind half of a cost key set with no kind; cost() tries it after the exact kind.
constexpr int AnyKind = -1;

} // namespace

Machine::Machine()
{
    // The standard handlers go in at construction, so they are there before any device is added.
    installStandardHandlers(m_handlers);
}

Machine::~Machine() = default;

Adapter& Machine::addAdapter(std::unique_ptr<Adapter> adapter)
{
    // The reference is taken before the unique_ptr moves into m_adapters; moving the pointer does
    // not move the object, so this reference and the map entries stay valid as the vector grows.
    Adapter& added = *adapter;
    // A later device with the same id replaces the earlier one here, while both stay owned by
    // m_adapters.
    m_byId[added.id] = &added;
    if (!added.nodePath.empty())
    {
        // emplace keeps the first adapter given a path, so a later one whose path differs only in
        // case cannot be reached by node; an adapter with no node path cannot be opened.
        m_byNode.emplace(lowerCase(added.nodePath), &added);
    }
    m_adapters.push_back(std::move(adapter));
    return added;
}

Target& Machine::addTarget(std::unique_ptr<Target> target)
{
    Target& added = *target;
    m_byId[added.id] = &added;
    // Appending gives targetsOf and firstTarget their order-added.
    m_targetsByAdapter[added.adapter].push_back(&added);
    m_targetsByIndex[{added.adapter, added.deviceIndex}].push_back(&added);
    m_targets.push_back(std::move(target));
    return added;
}

void Machine::addEnclosure(Enclosure enclosure)
{
    // Enclosures are held by value, so these maps keep indices rather than pointers, which would
    // dangle when the vector grows; the size taken before push_back is the new element's index.
    m_enclosureIndex[enclosure.id] = m_enclosures.size();
    m_enclosuresByAdapter[enclosure.adapter].push_back(m_enclosures.size());
    m_enclosures.push_back(std::move(enclosure));
}

Device* Machine::device(std::string_view id) const
{
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

Adapter* Machine::adapter(std::string_view id) const
{
    // Null both for an unknown id and for an id that names a device of the other class.
    return dynamic_cast<Adapter*>(device(id));
}

Target* Machine::target(std::string_view id) const
{
    return dynamic_cast<Target*>(device(id));
}

const Enclosure* Machine::enclosure(std::string_view id) const
{
    auto it = m_enclosureIndex.find(id);
    // The pointer into m_enclosures holds only while no enclosure is added.
    return it == m_enclosureIndex.end() ? nullptr : &m_enclosures[it->second];
}

const std::vector<Target*>& Machine::targetsAdded(const Adapter& adapter) const
{
    // The static empty vector lets a const method return a reference for an adapter with no
    // targets without inserting into the map.
    static const std::vector<Target*> none;
    auto it = m_targetsByAdapter.find(&adapter);
    return it == m_targetsByAdapter.end() ? none : it->second;
}

std::vector<const Enclosure*> Machine::enclosuresOf(const Adapter& adapter) const
{
    std::vector<const Enclosure*> found;
    // Keyed by the adapter's id string, unlike the target maps, which are keyed by pointer.
    auto it = m_enclosuresByAdapter.find(adapter.id);
    if (it != m_enclosuresByAdapter.end())
    {
        for (std::size_t index : it->second)
        {
            found.push_back(&m_enclosures[index]);
        }
    }
    return found;
}

Adapter* Machine::adapterByNode(std::string_view path) const
{
    auto it = m_byNode.find(lowerCase(path));
    return it == m_byNode.end() ? nullptr : it->second;
}

std::vector<Target*> Machine::targetsOf(const Adapter& adapter) const
{
    std::vector<Target*> found;
    for (Target* t : targetsAdded(adapter))
    {
        // Presence is checked at call time, so the result changes as offline periods run out.
        if (isPresent(*t))
        {
            found.push_back(t);
        }
    }
    return found;
}

Target* Machine::firstTarget(const Adapter& adapter, const std::function<bool(const Target&)>& accepts) const
{
    for (Target* t : targetsAdded(adapter))
    {
        // accepts runs first, so isPresent, which takes m_stateMutex, is asked only of accepted
        // targets.
        if (accepts(*t) && isPresent(*t))
        {
            return t;
        }
    }
    return nullptr;
}

Target* Machine::firstTarget(const Adapter& adapter, std::uint16_t deviceIndex,
                             const std::function<bool(const Target&)>& accepts) const
{
    auto it = m_targetsByIndex.find({&adapter, deviceIndex});
    if (it != m_targetsByIndex.end())
    {
        for (Target* t : it->second)
        {
            if (accepts(*t) && isPresent(*t))
            {
                return t;
            }
        }
    }
    return nullptr;
}

Target* Machine::targetBySasAddress(const Adapter& adapter, const Address8& address) const
{
    // A zero address matches no target, not even one whose own address is zero.
    if (isZero(address))
    {
        return nullptr;
    }
    for (Target* t : targetsAdded(adapter))
    {
        if (t->hasSasAddress(address) && isPresent(*t))
        {
            return t;
        }
    }
    return nullptr;
}

Target* Machine::targetByLunAddress(const Adapter& adapter, const Address8& address) const
{
    if (isZero(address))
    {
        return nullptr;
    }
    for (Target* t : targetsAdded(adapter))
    {
        if (t->lunAddress == address && isPresent(*t))
        {
            return t;
        }
    }
    return nullptr;
}

// No zero check here: any ScsiAddress can match.
Target* Machine::targetByScsiAddress(const Adapter& adapter, const ScsiAddress& address) const
{
    for (Target* t : targetsAdded(adapter))
    {
        if (t->scsiAddress == address && isPresent(*t))
        {
            return t;
        }
    }
    return nullptr;
}

std::string Machine::revision(const Device& device) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return device.revision;
}

void Machine::setRevision(Device& device, std::string revision)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    device.revision = std::move(revision);
    if (!m_stateFile.empty())
    {
        // m_savedRevisions gains only revisions set while a state file is in use, and the file is
        // rewritten with m_stateMutex still held, as saveStateLocked requires.
        m_savedRevisions[device.id] = device.revision;
        saveStateLocked();
    }
}

bool Machine::backgroundActivityPaused(const Device& device) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_paused.find(&device);
    // A device never set counts as not paused.
    return it != m_paused.end() && it->second;
}

void Machine::setBackgroundActivityPaused(const Device& device, bool paused)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_paused[&device] = paused;
}

void Machine::takeOffline(const Device& device, std::chrono::nanoseconds duration)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // The deadline is absolute; a second call replaces it, so a shorter duration can end an outage
    // sooner.
    m_offlineUntil[&device] = Clock::monotonic() + duration;
}

bool Machine::isPresent(const Device& device) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_offlineUntil.find(&device);
    // The entry is never removed and simply lies in the past. Taken offline at 10 s for 5 s, a
    // device is absent until 15 s and present from 15 s on.
    return it == m_offlineUntil.end() || Clock::monotonic() >= it->second;
}

void Machine::useStateFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_stateFile = path;
    // Clearing first means a new file, or none, drops the revisions saved for the previous file.
    m_savedRevisions.clear();
    if (path.empty())
    {
        return;
    }
    const std::optional<StateFile::Revisions> saved = StateFile::loadRevisions(path);
    // When no revisions can be loaded, the topology's revisions stay and the file is neither
    // applied nor written here.
    if (!saved)
    {
        return;
    }
    m_savedRevisions = *saved;
    for (const auto& [id, revision] : m_savedRevisions)
    {
        // device() takes no lock, so calling it under m_stateMutex is fine; saved ids that name no
        // device stay in m_savedRevisions and are written back unchanged.
        if (Device* d = device(id))
        {
            d->revision = revision;
        }
    }
    // Written at once so that the file shows the current SEP revisions.
    saveStateLocked();
}

void Machine::saveStateLocked() const
{
    // Every SEP's current revision, read from the devices, is passed apart from the saved
    // revisions.
    StateFile::Revisions seps;
    for (const auto& [id, d] : m_byId)
    {
        if (d->kind == DeviceKind::Sep)
        {
            seps[std::string(id)] = d->revision;
        }
    }
    // A state file that cannot be written only loses the persistence (the
    // flash itself has happened), but whoever reads the file must know.
    if (const std::optional<std::string> failure =
            StateFile::saveRevisions(m_stateFile, m_savedRevisions, seps))
    {
        std::fprintf(stderr, "simulated machine: the state file %s cannot be saved: %s\n",
                     m_stateFile.c_str(), failure->c_str());
    }
}

double Machine::timeScale() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_timeScale;
}

void Machine::setTimeScale(double scale)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_timeScale = scale;
}

void Machine::setCost(const std::string& deviceId, std::optional<RequestKind> kind,
                      std::chrono::nanoseconds cost)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // With no kind, the key's kind is AnyKind; an empty device id makes the setting machine-wide.
    m_costs[{deviceId, kind ? static_cast<int>(*kind) : AnyKind}] = cost;
}

std::chrono::nanoseconds Machine::cost(const Device& device, RequestKind kind) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    const int k = static_cast<int>(kind);
    // The keys are tried from most to least specific. With (d1, any kind) = 2 ms and ("", K) = 5
    // ms, a request of kind K costs 2 ms on d1 and 5 ms on d2; a request of another kind on d2
    // falls to the 1 ms default.
    for (const auto& key :
         {std::pair<std::string, int>{device.id, k}, std::pair<std::string, int>{device.id, AnyKind},
          std::pair<std::string, int>{std::string(), k}, std::pair<std::string, int>{std::string(), AnyKind}})
    {
        auto it = m_costs.find(key);
        if (it != m_costs.end())
        {
            return it->second;
        }
    }
    // Opening a node occupies no hardware.
    return kind == RequestKind::Open ? std::chrono::nanoseconds(0) : DefaultCost;
}

DeviceOpenResult Machine::open(const std::string& path, DeviceAccess access)
{
    Adapter* adapter = adapterByNode(path);
    Exchange exchange;
    exchange.kind = RequestKind::Open;
    exchange.node = path;
    exchange.transport = "open";
    if (!adapter)
    {
        // An unknown path is logged as a refused open that reached no device.
        refuse(exchange, SystemError::FileNotFound);
        return DeviceOpenResult{InvalidDeviceHandle, SystemError::FileNotFound};
    }
    exchange.device = adapter;
    // The open work always succeeds, so only an armed transport fault on the adapter can fail an
    // open, and then no handle is handed out.
    IoControlResult opened = serve(exchange, [](const Fault*) { return IoControlResult{true, 0, 0}; });
    if (!opened.success)
    {
        return DeviceOpenResult{InvalidDeviceHandle, opened.error};
    }
    std::lock_guard<std::mutex> lock(m_nodeMutex);
    // Handles count up from 0x100 and are not reused after close.
    DeviceHandle handle = m_nextHandle++;
    m_nodes[handle] = Node{adapter, path, access};
    return DeviceOpenResult{handle, 0};
}

IoControlResult Machine::ioControl(DeviceHandle handle, std::uint32_t controlCode,
                                   std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    Node node;
    {
        std::lock_guard<std::mutex> lock(m_nodeMutex);
        auto it = m_nodes.find(handle);
        if (it == m_nodes.end())
        {
            return IoControlResult{false, 0, SystemError::InvalidHandle};
        }
        // The node is copied out so that the driver runs without m_nodeMutex, and a close on
        // another thread cannot remove the entry under it.
        node = it->second;
    }
    // A new Driver is built for each request.
    Driver driver(*this, *node.adapter, node.path, node.access);
    try
    {
        return driver.ioControl(controlCode, buffer, data);
    }
    catch (const std::exception&)
    {
        // A request whose fields point outside its own buffer: refused like
        // any malformed request.
        Exchange exchange;
        exchange.device = node.adapter;
        exchange.node = node.path;
        exchange.transport = "malformed";
        return refuse(exchange, SystemError::InvalidParameter);
    }
}

void Machine::close(DeviceHandle handle)
{
    std::lock_guard<std::mutex> lock(m_nodeMutex);
    // Erasing an unknown handle does nothing; a request already in service has its own copy of the
    // node.
    m_nodes.erase(handle);
}

std::size_t Machine::openNodeCount() const
{
    std::lock_guard<std::mutex> lock(m_nodeMutex);
    return m_nodes.size();
}

IoControlResult Machine::serve(Exchange& exchange, const Work& work)
{
    Device& device = *exchange.device;
    // The fault armed for this device, kind and opcode, if any.
    std::optional<Fault> fault = m_faults.take(device.id, exchange.kind, exchange.opcode);
    IoControlResult result;
    // ScsiStatus and ReturnCode faults go to the work below; every other fault answers here,
    // without running the work or spending the cost.
    if (fault && fault->type != FaultType::ScsiStatus && fault->type != FaultType::ReturnCode)
    {
        switch (fault->type)
        {
        case FaultType::Busy:
            result = IoControlResult{false, 0, SystemError::Busy};
            break;
        case FaultType::AccessDenied:
            result = IoControlResult{false, 0, SystemError::AccessDenied};
            break;
        case FaultType::TransportFailure:
            // A transport fault that carries its own error reports it; otherwise the error is
            // IoDevice.
            result = IoControlResult{false, 0, fault->error != 0 ? fault->error : SystemError::IoDevice};
            break;
        case FaultType::Timeout:
        default:
        {
            // The device holds on to the request until the host gives up.
            const std::unique_lock<std::mutex> lock = device.serve();
            Clock::sleep(std::chrono::seconds(exchange.timeoutSeconds));
            result = IoControlResult{false, 0, SystemError::SemaphoreTimeout};
            break;
        }
        }
        record(exchange, result, true);
        return result;
    }
    // A request that costs nothing does not sleep (a sleep of 0 would give
    // up the thread's time slice).
    const std::chrono::nanoseconds spent = cost(device, exchange.kind);
    // An open does not lock the device and gets no fault pointer, so it never waits behind a
    // request in service.
    if (exchange.kind == RequestKind::Open)
    {
        if (spent.count() > 0)
        {
            Clock::sleep(spent);
        }
        result = work(nullptr);
    }
    else
    {
        // The lock covers the cost sleep and the work, so a device serves one request at a time.
        const std::unique_lock<std::mutex> lock = device.serve();
        if (spent.count() > 0)
        {
            Clock::sleep(spent);
        }
        result = work(fault ? &*fault : nullptr);
    }
    // Marked faulted when a SCSI-status or return-code fault was handed to the work.
    record(exchange, result, fault.has_value());
    return result;
}

IoControlResult Machine::refuse(Exchange& exchange, std::uint32_t error)
{
    // Error 0 counts as success.
    IoControlResult result{error == 0, 0, error};
    record(exchange, result, false);
    return result;
}

std::vector<HandlerFailure> Machine::handlerFailures() const
{
    std::lock_guard<std::mutex> lock(m_failureMutex);
    return m_handlerFailures;
}

std::vector<HandlerFailure> Machine::takeHandlerFailures()
{
    std::lock_guard<std::mutex> lock(m_failureMutex);
    return std::exchange(m_handlerFailures, {});
}

void Machine::recordHandlerFailure(const Device& device, RequestKind kind, std::optional<std::uint32_t> code,
                                   const char* what)
{
    HandlerFailure failure{device.id, kind, code, what ? what : ""};
    // A missing code prints as 0x0; this is printed before m_failureMutex is taken, so output does
    // not wait on the lock.
    std::fprintf(stderr, "simulated machine: the %.*s handler of %s (code 0x%X) threw: %s\n",
                 static_cast<int>(requestKindName(kind).size()), requestKindName(kind).data(),
                 failure.device.c_str(), code.value_or(0), failure.what.c_str());
    std::lock_guard<std::mutex> lock(m_failureMutex);
    m_handlerFailures.push_back(std::move(failure));
}

void Machine::record(Exchange& exchange, const IoControlResult& result, bool faulted)
{
    CommandLogEntry entry;
    // Virtual time, in milliseconds.
    entry.virtualTimeMs = Clock::monotonicMs();
    entry.kind = exchange.kind;
    entry.device = exchange.device ? exchange.device->id : std::string();
    // The texts and command are moved, so the exchange is spent afterwards.
    entry.node = std::move(exchange.node);
    entry.transport = std::move(exchange.transport);
    entry.command = std::move(exchange.command);
    entry.dataOutLength = exchange.dataOut.size();
    // The length of the data sent is always logged; the bytes are copied only when the log keeps
    // data.
    if (m_log.keepsData())
    {
        entry.dataOut.assign(exchange.dataOut.begin(), exchange.dataOut.end());
    }
    // A successful result is logged with error 0 whatever its error field holds.
    entry.error = result.success ? 0 : result.error;
    entry.returnCode = exchange.returnCode;
    entry.scsiStatus = exchange.scsiStatus;
    entry.faulted = faulted;
    m_log.record(std::move(entry));
}

} // namespace Platform::Sim
