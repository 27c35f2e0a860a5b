#include "sysmod/CommandCache.h"

#include "common/Map.h"
#include "sysmod/AdapterDisks.h"
#include "sysmod/CissDeviceDiscovery.h"
#include "sysmod/DeviceSend.h"
#include "sysmod/PhysicalDeviceDiscovery.h"
#include "sysmod/ScsiSender.h"
#include "sysmod/StorageAdapterDiscovery.h"
#include "sysmod/SysModDeviceRecord.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace Interface::SysMod
{
namespace
{

using Bytes = std::vector<std::uint8_t>;
using Discovery::EnStorageAdapterType;

// Controller command statuses that report a successful command: success,
// data underrun and data overrun. A partial cache hit answers with the last.
constexpr std::uint16_t CommandStatusSuccess = 0;
constexpr std::uint16_t CommandStatusUnderrun = 2;
constexpr std::uint16_t CommandStatusOverrun = 3;

constexpr std::size_t MaxCdbLength = 16;

// One cached controller reply.
struct BmicReadCache
{
    Bytes m_data;
    Bytes m_sense;
    std::uint32_t m_blockCount = 0;
    std::uint8_t m_scsiStatus = 0;
    std::uint16_t m_commandStatus = 0;
};

// 'S', the device's 8-byte protocol address, then the CDB padded to 16
// bytes with its allocation length zeroed. Ordered bytewise.
using ScsiKey = std::array<std::uint8_t, 25>;

// One cached SCSI reply.
struct ScsiReadCache
{
    Bytes m_data;
    Bytes m_sense;
    std::uint8_t m_scsiStatus = 0;
    std::uint16_t m_commandStatus = 0;
};

// The two results of the CISS logical device enumeration.
struct CissLogicalDevices
{
    Common::list<std::string> m_external;
    LocalLogicalDriveMap m_local;
};

// Everything cached for one device instance id.
struct CacheState
{
    bool m_caching = false;
    Common::map<unsigned long long, BmicReadCache> m_bmicReads;
    Common::map<ScsiKey, ScsiReadCache> m_scsiReads;
    // Enumeration results below the adapter, each with its filled flag.
    bool m_unmaskedDevicesFilled = false;
    ChildAddressMap m_unmaskedDevices;
    bool m_cissLogicalDevicesFilled = false;
    CissLogicalDevices m_cissLogicalDevices;
    bool m_adapterDisksFilled = false;
    Common::list<std::string> m_adapterDisks;

    void clear()
    {
        m_bmicReads.clear();
        m_scsiReads.clear();
        m_unmaskedDevicesFilled = false;
        m_unmaskedDevices.clear();
        m_cissLogicalDevicesFilled = false;
        m_cissLogicalDevices = CissLogicalDevices();
        m_adapterDisksFilled = false;
        m_adapterDisks.clear();
    }
};

// One adapter of the kept enumeration: what the configuration manager said
// of it, and its complete path for each kind a predicate has given it so
// far (completing one may probe the adapter).
struct CachedAdapter
{
    RawStorageAdapter m_raw;
    std::map<Discovery::EnStorageAdapterType, FiledStorageAdapter> m_filed;
};

// The process-wide cache. Its lock guards the cache's own bookkeeping and is
// held across a send or an enumeration only while the cache is on and its
// results may be kept, so nothing is stored after a write that should have
// invalidated it.
struct Cache
{
    std::mutex m_mutex;
    bool m_enabled = false;
    bool m_deviceCachingDefault = false;
    Common::map<std::string, CacheState> m_devices;

    bool m_adaptersEnumerated = false;
    std::vector<CachedAdapter> m_adapters;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

CacheState* findState(Cache& c, const std::string& path)
{
    auto found = c.m_devices.lookup(SysModDeviceRecord::cacheKey(path));
    return found == c.m_devices.end() ? nullptr : &found->second;
}

// The state whose entries a send may use: the cache on, the device known and
// caching.
CacheState* cachingState(Cache& c, const std::string& path)
{
    if (!c.m_enabled)
    {
        return nullptr;
    }
    CacheState* state = findState(c, path);
    return state != nullptr && state->m_caching ? state : nullptr;
}

void addDeviceLocked(Cache& c, const std::string& path)
{
    const std::string key = SysModDeviceRecord::cacheKey(path);
    if (c.m_devices.lookup(key) == c.m_devices.end())
    {
        CacheState state;
        state.m_caching = c.m_deviceCachingDefault;
        c.m_devices.insert(Common::pair<std::string, CacheState>(key, std::move(state)));
    }
}

// A reply worth keeping: it reached the device and reports success.
bool isSuccessfulReply(bool sent, std::uint8_t scsiStatus, std::uint16_t commandStatus)
{
    return sent && scsiStatus == 0 &&
           (commandStatus == CommandStatusSuccess || commandStatus == CommandStatusUnderrun ||
            commandStatus == CommandStatusOverrun);
}

std::span<std::uint8_t> usedPart(std::span<std::uint8_t> buffer, std::uint32_t length)
{
    return buffer.first(std::min<std::size_t>(length, buffer.size()));
}

Bytes copyOf(std::span<const std::uint8_t> bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

// Answers a request from a cached reply that holds at least the request's
// data length: the first data-length bytes, and the cached statuses and
// sense only when the lengths are equal; a longer reply answers as a data
// overrun with no sense.
template <class Request, class Entry>
void answerFromCache(const Entry& entry, Request& request)
{
    auto data = usedPart(request.m_data, request.m_dataLength);
    std::copy_n(entry.m_data.begin(), std::min(data.size(), entry.m_data.size()), data.begin());
    auto sense = usedPart(request.m_sense, request.m_senseLength);
    if (entry.m_data.size() == request.m_dataLength)
    {
        std::fill(sense.begin(), sense.end(), 0);
        std::copy_n(entry.m_sense.begin(), std::min(sense.size(), entry.m_sense.size()), sense.begin());
        request.m_scsiStatus = entry.m_scsiStatus;
        request.m_commandStatus = entry.m_commandStatus;
    }
    else
    {
        std::fill(sense.begin(), sense.end(), 0);
        request.m_scsiStatus = 0;
        request.m_commandStatus = CommandStatusOverrun;
    }
    request.m_lowLevelError = 0;
}

template <class Request, class Entry>
void storeReply(const Request& request, Entry& entry)
{
    entry.m_data = copyOf(usedPart(request.m_data, request.m_dataLength));
    entry.m_sense = copyOf(usedPart(request.m_sense, request.m_senseLength));
    entry.m_scsiStatus = request.m_scsiStatus;
    entry.m_commandStatus = request.m_commandStatus;
}

// Unit byte low and extension byte high above bit 40, the index above bit
// 8, the opcode in the low byte.
unsigned long long bmicKey(const Command::BMICRequest& request)
{
    const unsigned long long parameters =
        static_cast<unsigned long long>(request.m_extensionByte) << 8 | request.m_unitByte;
    return parameters << 40 | static_cast<unsigned long long>(request.m_index) << 8 | request.m_opcode;
}

ScsiKey scsiKey(const std::string& path, std::span<const std::uint8_t> cdb)
{
    ScsiKey key{};
    key[0] = 'S';
    std::array<std::uint8_t, 8> address{};
    SysModDeviceRecord::protocolAddressBytes(path, address);
    std::copy(address.begin(), address.end(), key.begin() + 1);
    auto padded = std::span<std::uint8_t>(key).subspan(9);
    std::copy(cdb.begin(), cdb.end(), padded.begin());
    // The allocation or transfer length does not make a different command.
    auto zero = [&](std::size_t first, std::size_t count) { std::fill_n(padded.begin() + first, count, 0); };
    switch (cdb.size())
    {
    case 6:
        zero(4, 1);
        break;
    case 10:
        zero(7, 2);
        break;
    case 12:
        zero(6, 4);
        break;
    case 16:
        zero(10, 4);
        break;
    default:
        break;
    }
    return key;
}

// How each cached command family is sent, keyed and matched.
struct BmicReads
{
    using Request = Command::BMICRequest;
    using Key = unsigned long long;
    using Entry = BmicReadCache;

    static std::optional<Key> key(const std::string&, const Request& request) { return bmicKey(request); }
    static Common::map<Key, Entry>& entries(CacheState& state) { return state.m_bmicReads; }
    // A reply read with another block count does not answer.
    static bool matches(const Entry& entry, const Request& request)
    {
        return entry.m_blockCount == request.m_blockCount;
    }
    static void remember(Entry& entry, const Request& request) { entry.m_blockCount = request.m_blockCount; }
};

struct ScsiReads
{
    using Request = Command::SCSIRequest;
    using Key = ScsiKey;
    using Entry = ScsiReadCache;

    // A CDB longer than the key holds cannot be told apart from others.
    static std::optional<Key> key(const std::string& path, const Request& request)
    {
        if (request.m_cdb.size() > MaxCdbLength)
        {
            return std::nullopt;
        }
        return scsiKey(path, request.m_cdb);
    }
    static Common::map<Key, Entry>& entries(CacheState& state) { return state.m_scsiReads; }
    static bool matches(const Entry&, const Request&) { return true; }
    static void remember(Entry&, const Request&) {}
};

// A send through the cache: pass-through unless the device is caching; any
// command but a data-in read empties the device's entries first; a read is
// answered from a cached reply that holds its data length with the same
// sense length, else sent (by `send`, request -> bool) and, when
// successful, remembered.
template <class Reads, class Send>
bool sendThroughCache(const std::string& path, typename Reads::Request& request, bool noCacheLookup,
                      bool noCacheStore, Send&& send)
{
    Cache& c = cache();
    std::unique_lock lock(c.m_mutex);
    CacheState* state = cachingState(c, path);
    if (state == nullptr)
    {
        lock.unlock();
        return send(request);
    }
    if (request.m_transferKind != TransferKind::DataIn)
    {
        state->clear();
        return send(request);
    }
    const auto key = Reads::key(path, request);
    if (noCacheLookup || !key)
    {
        return send(request);
    }

    auto& entries = Reads::entries(*state);
    auto found = entries.lookup(*key);
    if (found != entries.end())
    {
        const auto& entry = found->second;
        if (entry.m_data.size() >= request.m_dataLength && entry.m_sense.size() == request.m_senseLength &&
            Reads::matches(entry, request))
        {
            answerFromCache(entry, request);
            return true;
        }
    }

    const bool sent = send(request);
    if (!noCacheStore && isSuccessfulReply(sent, request.m_scsiStatus, request.m_commandStatus))
    {
        typename Reads::Entry entry;
        storeReply(request, entry);
        Reads::remember(entry, request);
        entries.insert(Common::pair<typename Reads::Key, typename Reads::Entry>(*key, std::move(entry)));
    }
    return sent;
}

// An enumeration below an adapter: run once per caching device and kept
// when it found anything (an empty answer is run again next time); run
// every time otherwise. `enumerate` fills a fresh result and answers how many
// it found; it runs under the cache lock and must not call the cache.
template <class Result, class Enumerate>
Result enumerateThroughCache(const std::string& path, bool CacheState::*filled, Result CacheState::*stored,
                             Enumerate&& enumerate)
{
    Cache& c = cache();
    std::unique_lock lock(c.m_mutex);
    CacheState* state = cachingState(c, path);
    if (state == nullptr)
    {
        lock.unlock();
        Result result;
        enumerate(result);
        return result;
    }
    if (!(state->*filled))
    {
        Result result;
        if (enumerate(result) == 0)
        {
            return result;
        }
        state->*stored = std::move(result);
        state->*filled = true;
    }
    return state->*stored;
}

// Files each kept adapter the predicate allows into the list of the kind it
// gives, completing the adapter's path for that kind the first time it is
// asked for. A newly filed array controller gets a device state.
void fileKeptAdapters(Cache& c, Common::list<std::string>& arrayControllers,
                      Common::list<std::string>& csmiHbas, Common::list<std::string>& nvmeDevices,
                      Common::list<std::string>& otherAdapters,
                      Discovery::StorageAdapterDiscoveryPredicate& predicate)
{
    for (CachedAdapter& adapter : c.m_adapters)
    {
        Discovery::EnStorageAdapterType kind = Discovery::ADAPTER_OTHER;
        if (!predicate.classify(adapter.m_raw.m_fields, kind))
        {
            continue;
        }
        auto found = adapter.m_filed.find(kind);
        if (found == adapter.m_filed.end())
        {
            found = adapter.m_filed.emplace(kind, fileStorageAdapter(adapter.m_raw, kind)).first;
            if (found->second.m_list == StorageAdapterList::ArrayControllers)
            {
                addDeviceLocked(c, found->second.m_path);
            }
        }
        fileInList(found->second, arrayControllers, csmiHbas, nvmeDevices, otherAdapters);
    }
}

} // namespace

bool CommandCache::isEnabled()
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    return c.m_enabled;
}

bool CommandCache::setEnabled(bool enabled)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    if (enabled != c.m_enabled)
    {
        c.m_devices.clear();
    }
    c.m_enabled = enabled;
    if (!enabled)
    {
        c.m_deviceCachingDefault = false;
    }
    return c.m_deviceCachingDefault;
}

bool CommandCache::isDeviceCachingDefault()
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    return c.m_deviceCachingDefault;
}

void CommandCache::setDeviceCachingDefault(bool caching)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    c.m_deviceCachingDefault = caching;
}

bool CommandCache::hasDevice(const std::string& path)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    return findState(c, path) != nullptr;
}

void CommandCache::addDevice(const std::string& path)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    addDeviceLocked(c, path);
}

bool CommandCache::isDeviceCaching(const std::string& path)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    const CacheState* state = findState(c, path);
    return state != nullptr && state->m_caching;
}

void CommandCache::setDeviceCaching(const std::string& path, bool caching)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    CacheState* state = findState(c, path);
    if (state == nullptr || state->m_caching == caching)
    {
        return;
    }
    if (!caching)
    {
        state->clear();
    }
    state->m_caching = caching;
}

bool CommandCache::hasEntries(const std::string& path)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    const CacheState* state = findState(c, path);
    return state != nullptr && (!state->m_bmicReads.empty() || !state->m_scsiReads.empty());
}

void CommandCache::clearDevice(const std::string& path)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    if (CacheState* state = findState(c, path))
    {
        state->clear();
    }
}

void CommandCache::invalidateIfCaching(const std::string& path)
{
    Cache& c = cache();
    std::lock_guard lock(c.m_mutex);
    CacheState* state = findState(c, path);
    if (state != nullptr && state->m_caching)
    {
        state->clear();
    }
}

bool CommandCache::sendBmic(const std::string& path, Command::BMICRequest& request, bool noCacheLookup,
                            bool noCacheStore)
{
    return sendThroughCache<BmicReads>(path, request, noCacheLookup, noCacheStore,
                                       [&path](Command::BMICRequest& r) { return sendBMIC(path, r); });
}

bool CommandCache::sendScsi(const std::string& path, Command::SCSIRequest& request, bool noCacheLookup,
                            bool noCacheStore)
{
    return sendThroughCache<ScsiReads>(path, request, noCacheLookup, noCacheStore,
                                       [&path](Command::SCSIRequest& r) { return sendSCSI(path, r); });
}

bool CommandCache::sendScsi(ScsiSender& sender, Command::SCSIRequest& request, bool noCacheLookup,
                            bool noCacheStore)
{
    return sendThroughCache<ScsiReads>(sender.path(), request, noCacheLookup, noCacheStore,
                                       [&sender](Command::SCSIRequest& r) { return sender.send(r); });
}

bool CommandCache::sendAta(const std::string& path, Command::ATARequest& request)
{
    return sendATA(path, request);
}

bool CommandCache::sendCsmi(const std::string& path, std::span<const std::uint8_t> request)
{
    return !request.empty() && sendCSMI(path, request[0]);
}

bool CommandCache::sendNvme(const std::string& path, Command::NVMERequest& request)
{
    return sendNVME(path, request);
}

bool CommandCache::sendLogicalIo(const std::string& path, Command::LogicalIORequest& request)
{
    return sendLogicalIO(path, request);
}

bool CommandCache::sendRaw(const std::string& path, Command::SMPRequest& request)
{
    return sendSMP(path, request);
}

void CommandCache::enumerateAdapters(Common::list<std::string>& arrayControllers,
                                     Common::list<std::string>& csmiHbas,
                                     Common::list<std::string>& nvmeDevices,
                                     Common::list<std::string>& otherAdapters,
                                     Discovery::StorageAdapterDiscoveryPredicate& predicate)
{
    Cache& c = cache();
    std::unique_lock lock(c.m_mutex);
    if (!c.m_enabled)
    {
        lock.unlock();
        discoverStorageAdapters(arrayControllers, csmiHbas, nvmeDevices, otherAdapters, predicate);
        return;
    }
    if (!c.m_adaptersEnumerated)
    {
        // Kept only when it found any adapter, so a failed walk is tried
        // again next time.
        for (RawStorageAdapter& adapter : readStorageAdapters())
        {
            c.m_adapters.push_back(CachedAdapter{std::move(adapter), {}});
        }
        c.m_adaptersEnumerated = !c.m_adapters.empty();
    }
    try
    {
        fileKeptAdapters(c, arrayControllers, csmiHbas, nvmeDevices, otherAdapters, predicate);
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory: the adapters filed so far are the answer.
    }
}

bool CommandCache::readUnmaskedPhysicalDevices(const std::string& path, ChildAddressMap& devices)
{
    bool listed = true;
    devices =
        enumerateThroughCache(path, &CacheState::m_unmaskedDevicesFilled, &CacheState::m_unmaskedDevices,
                              [&](ChildAddressMap& found)
                              {
                                  const std::optional<unsigned> filed =
                                      DiscoverUnmaskedPhysicalDevices(path, found);
                                  listed = filed.has_value();
                                  return filed.value_or(0);
                              });
    return listed;
}

void CommandCache::readCissLogicalDevices(const std::string& path, Common::list<std::string>& externalDevices,
                                          LocalLogicalDriveMap& localDevices)
{
    CissLogicalDevices devices = enumerateThroughCache(
        path, &CacheState::m_cissLogicalDevicesFilled, &CacheState::m_cissLogicalDevices,
        [&](CissLogicalDevices& found)
        { return discoverCissLogicalDevices(path, found.m_external, found.m_local); });
    externalDevices = std::move(devices.m_external);
    localDevices = std::move(devices.m_local);
}

void CommandCache::readAdapterDisks(const std::string& path, Common::list<std::string>& disks)
{
    disks = enumerateThroughCache(path, &CacheState::m_adapterDisksFilled, &CacheState::m_adapterDisks,
                                  [&](Common::list<std::string>& found)
                                  { return discoverAdapterDisks(path, found); });
}

Common::list<std::string> CommandCache::adapterDiskPaths(const std::string& path)
{
    Common::list<std::string> disks;
    readAdapterDisks(path, disks);
    return disks;
}

bool CommandCache::findLocalLogicalDrive(const std::string& path, std::uint16_t number,
                                         LocalLogicalDriveMap& drives)
{
    if (drives.find(number) != drives.end())
    {
        return true;
    }
    return discoverLocalLogicalDrives(path, number, drives);
}

void CommandCache::addArrayControllerRecord(const std::string& path, std::uint16_t deviceIndex,
                                            Common::list<std::string>& records)
{
    Interface::SysMod::addArrayControllerRecord(path, deviceIndex, records);
}

} // namespace Interface::SysMod
