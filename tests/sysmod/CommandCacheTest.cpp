#include "sysmod/CommandCache.h"
#include "platform/DriverServiceNames.h"
#include "platform/sim/HandlerTable.h"
#include "sysmod/SimulatedMachine.h"
#include "sysmod/SysModDeviceRecord.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;
using Platform::Sim::BmicCall;
using Platform::Sim::CdbCall;
using Platform::Sim::CdbResult;
using Platform::Sim::DeviceKind;
using Platform::Sim::RequestKind;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Identify = 0x11;
constexpr std::uint8_t SetConfiguration = 0x51;
const Bytes ReadCapacity16{0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0};

// The controller and SEP of the built-in machine answer reads with their
// data filled by a running reply number, so a reply from the cache shows
// which send it came from.
class ReadCache : public ::testing::Test
{
protected:
    ReadCache()
    {
        CommandCache::setEnabled(false);
        auto& handlers = m_sim.machine().handlers();
        handlers.addBmic(DeviceKind::RaidController, Identify,
                         [this](const BmicCall& call) { return numbered(call.cdb.dataInCapacity); });
        handlers.addBmic(DeviceKind::RaidController, SetConfiguration,
                         [](const BmicCall&) { return CdbResult::good(); });
        handlers.addCdb(DeviceKind::Sep, 0x9E,
                        [this](const CdbCall& call) { return numbered(call.dataInCapacity); });
    }
    ~ReadCache() override
    {
        CommandCache::setEnabled(false);
        CommandCache::setDeviceCachingDefault(false);
    }

    CdbResult numbered(std::size_t length) { return CdbResult::good(Bytes(length, ++m_replies)); }

    std::string controllerPath() const
    {
        return m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER");
    }
    std::string sepPath(const char* id = "raid1.enc1.sepA") const
    {
        return m_sim.path("raid1", "0", SimulatedMachine::cissAddress(m_sim.target(id).lunAddress), "SEP");
    }

    // Cache on, and the controller (with every path of its instance id)
    // caching.
    void cacheController()
    {
        CommandCache::setEnabled(true);
        CommandCache::setDeviceCachingDefault(true);
        CommandCache::addDevice(controllerPath());
    }

    struct Read
    {
        bool ok = false;
        Bytes data;
        Bytes sense;
        Command::BMICRequest request;
    };

    Read identify(std::size_t length, std::size_t senseLength = 32, std::uint32_t blockCount = 0,
                  bool noLookup = false, bool noStore = false)
    {
        Read read;
        read.data.assign(length, 0);
        read.sense.assign(senseLength, 0xEE);
        read.request.m_opcode = Identify;
        read.request.m_data = read.data;
        read.request.m_dataLength = static_cast<std::uint32_t>(length);
        read.request.m_sense = read.sense;
        read.request.m_senseLength = static_cast<std::uint32_t>(senseLength);
        read.request.m_blockCount = blockCount;
        read.ok = CommandCache::sendBmic(controllerPath(), read.request, noLookup, noStore);
        return read;
    }

    bool setConfiguration()
    {
        Bytes data(64, 0);
        Command::BMICRequest request;
        request.m_transferKind = TransferKind::DataOut;
        request.m_opcode = SetConfiguration;
        request.m_data = data;
        request.m_dataLength = 64;
        return CommandCache::sendBmic(controllerPath(), request, false, false);
    }

    bool scsi(const std::string& path, const Bytes& cdb, Bytes& data,
              std::uint32_t kind = TransferKind::DataIn)
    {
        Bytes sense(32, 0);
        Command::SCSIRequest request;
        request.m_transferKind = kind;
        request.m_cdb = cdb;
        request.m_data = data;
        request.m_dataLength = static_cast<std::uint32_t>(data.size());
        request.m_sense = sense;
        request.m_senseLength = 32;
        return CommandCache::sendScsi(path, request, false, false);
    }

    // The next request of the kind and opcode to the controller fails in
    // transport (host error 1117).
    void failOnce(RequestKind kind, std::uint8_t opcode)
    {
        Platform::Sim::Fault fault;
        fault.type = Platform::Sim::FaultType::TransportFailure;
        fault.device = "raid1";
        fault.request = kind;
        fault.opcode = opcode;
        fault.count = 1;
        m_sim.machine().faults().add(fault);
    }

    std::size_t bmicSent() const { return m_sim.machine().log().entries(RequestKind::Bmic, "raid1").size(); }
    std::size_t scsiSent() const { return m_sim.machine().log().entries(RequestKind::Scsi).size(); }

    SimulatedMachine m_sim;
    std::uint8_t m_replies = 0;
};

TEST_F(ReadCache, WhileOffEveryReadReachesTheController)
{
    EXPECT_TRUE(identify(512).ok);
    EXPECT_TRUE(identify(512).ok);
    EXPECT_EQ(bmicSent(), 2u);

    // On, but the controller was never added: still every read.
    CommandCache::setEnabled(true);
    CommandCache::setDeviceCachingDefault(true);
    EXPECT_TRUE(identify(512).ok);
    EXPECT_EQ(bmicSent(), 3u);
    EXPECT_FALSE(CommandCache::hasDevice(controllerPath()));
}

TEST_F(ReadCache, RepeatedReadIsAnsweredWithoutIo)
{
    cacheController();
    const Read first = identify(512);
    ASSERT_TRUE(first.ok);
    const Read second = identify(512);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(bmicSent(), 1u);
    EXPECT_EQ(second.data, first.data);
    EXPECT_EQ(second.sense, first.sense);
    EXPECT_EQ(second.request.m_scsiStatus, first.request.m_scsiStatus);
    EXPECT_EQ(second.request.m_commandStatus, first.request.m_commandStatus);
    EXPECT_TRUE(CommandCache::hasEntries(controllerPath()));
}

TEST_F(ReadCache, ShorterReadTakesTheFrontOfALongerReply)
{
    cacheController();
    ASSERT_TRUE(identify(512).ok);

    const Read shorter = identify(256);
    EXPECT_TRUE(shorter.ok);
    EXPECT_EQ(bmicSent(), 1u);
    EXPECT_EQ(shorter.data, Bytes(256, 1));
    EXPECT_EQ(shorter.request.m_scsiStatus, 0);
    EXPECT_EQ(shorter.request.m_commandStatus, 3);
    EXPECT_EQ(shorter.sense, Bytes(32, 0));

    // A longer read misses and its reply replaces the entry.
    const Read longer = identify(1024);
    EXPECT_EQ(bmicSent(), 2u);
    EXPECT_EQ(longer.data, Bytes(1024, 2));
    EXPECT_EQ(identify(1024).data, Bytes(1024, 2));
    EXPECT_EQ(identify(512).data, Bytes(512, 2));
    EXPECT_EQ(bmicSent(), 2u);
}

TEST_F(ReadCache, SenseLengthAndBlockCountMustMatch)
{
    cacheController();
    ASSERT_TRUE(identify(512, 64).ok);
    identify(512, 32);
    EXPECT_EQ(bmicSent(), 2u);
    identify(512, 32, 1);
    EXPECT_EQ(bmicSent(), 3u);
    identify(512, 32, 1);
    EXPECT_EQ(bmicSent(), 3u);
}

TEST_F(ReadCache, AnyNonReadEmptiesTheInstanceBeforeItIsSent)
{
    cacheController();
    Bytes capacity(32, 0);
    ASSERT_TRUE(identify(512).ok);
    ASSERT_TRUE(scsi(sepPath(), ReadCapacity16, capacity));
    const std::size_t scsiBefore = scsiSent();

    // The SEP's path shares the controller's instance id, so the SEP's
    // read was cached too and a controller write empties both.
    EXPECT_TRUE(scsi(sepPath(), ReadCapacity16, capacity));
    EXPECT_EQ(scsiSent(), scsiBefore);
    EXPECT_TRUE(setConfiguration());
    EXPECT_FALSE(CommandCache::hasEntries(controllerPath()));
    identify(512);
    scsi(sepPath(), ReadCapacity16, capacity);
    EXPECT_EQ(bmicSent(), 3u);
    EXPECT_EQ(scsiSent(), scsiBefore + 1);

    // A command without data (TEST UNIT READY) counts as a non-read, and the
    // entries go even when the command itself fails.
    EXPECT_TRUE(CommandCache::hasEntries(controllerPath()));
    Bytes none;
    const Bytes unknown{0xEE, 0, 0, 0, 0, 0};
    scsi(sepPath(), unknown, none, TransferKind::NoData);
    EXPECT_FALSE(CommandCache::hasEntries(controllerPath()));
    EXPECT_TRUE(CommandCache::isDeviceCaching(controllerPath()));
}

TEST_F(ReadCache, ScsiEntriesIgnoreTheAllocationLengthOnly)
{
    cacheController();
    Bytes data(32, 0);
    ASSERT_TRUE(scsi(sepPath(), ReadCapacity16, data));
    const std::size_t sent = scsiSent();

    Bytes shorter(16, 0);
    Bytes cdb = ReadCapacity16;
    cdb[13] = 0x10; // allocation length 16
    EXPECT_TRUE(scsi(sepPath(), cdb, shorter));
    EXPECT_EQ(scsiSent(), sent);
    EXPECT_EQ(shorter, Bytes(16, 1));

    cdb = ReadCapacity16;
    cdb[1] = 0x11; // another service action
    scsi(sepPath(), cdb, data);
    EXPECT_EQ(scsiSent(), sent + 1);

    // The same CDB to another device of the controller is another entry.
    scsi(sepPath("raid1.enc1.sepB"), ReadCapacity16, data);
    EXPECT_EQ(scsiSent(), sent + 2);
}

TEST_F(ReadCache, NoLookupAndNoStoreFlags)
{
    cacheController();
    ASSERT_TRUE(identify(512).ok);

    // No lookup: sent although it would hit, and not stored.
    const Read fresh = identify(512, 32, 0, true, false);
    EXPECT_EQ(bmicSent(), 2u);
    EXPECT_EQ(fresh.data, Bytes(512, 2));
    EXPECT_EQ(identify(512).data, Bytes(512, 1));
    EXPECT_EQ(bmicSent(), 2u);

    // No store: a hit still answers; a miss is sent and not kept.
    EXPECT_EQ(identify(512, 32, 0, false, true).data, Bytes(512, 1));
    EXPECT_EQ(bmicSent(), 2u);
    identify(128, 64, 0, false, true);
    identify(128, 64);
    EXPECT_EQ(bmicSent(), 4u);
}

TEST_F(ReadCache, OnlySuccessfulRepliesAreKept)
{
    cacheController();
    // A read the controller refuses (CHECK CONDITION) reached it but is not
    // kept.
    m_sim.machine().handlers().addBmic(DeviceKind::RaidController, 0x64,
                                       [](const BmicCall&) { return CdbResult::invalidOpcode(); });
    Bytes data(64, 0);
    Bytes sense(32, 0);
    Command::BMICRequest refused;
    refused.m_opcode = 0x64;
    refused.m_data = data;
    refused.m_dataLength = 64;
    refused.m_sense = sense;
    refused.m_senseLength = 32;
    EXPECT_TRUE(CommandCache::sendBmic(controllerPath(), refused, false, false));
    EXPECT_EQ(refused.m_scsiStatus, 0x02);
    EXPECT_FALSE(CommandCache::hasEntries(controllerPath()));

    // Neither is a read that did not get through.
    failOnce(RequestKind::Bmic, Identify);
    const Read failed = identify(512);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.request.m_lowLevelError, 1117u);
    EXPECT_FALSE(CommandCache::hasEntries(controllerPath()));
    EXPECT_TRUE(identify(512).ok);
    EXPECT_TRUE(CommandCache::hasEntries(controllerPath()));
}

TEST_F(ReadCache, OtherTransportsPassStraightThrough)
{
    cacheController();
    ASSERT_TRUE(identify(512).ok);
    const std::string sep = sepPath();
    Command::ATARequest ata;
    CommandCache::sendAta(sep, ata);
    Command::NVMERequest nvme;
    CommandCache::sendNvme(sep, nvme);
    Command::LogicalIORequest logical;
    CommandCache::sendLogicalIo(sep, logical);
    Command::SMPRequest smp;
    CommandCache::sendRaw(sep, smp);
    const std::uint8_t pause[] = {1};
    CommandCache::sendCsmi(sep, pause);
    EXPECT_TRUE(CommandCache::hasEntries(controllerPath()));
}

TEST_F(ReadCache, SwitchAndPerDeviceFlags)
{
    const std::string path = controllerPath();
    EXPECT_FALSE(CommandCache::isEnabled());
    CommandCache::setDeviceCachingDefault(true);
    EXPECT_TRUE(CommandCache::setEnabled(true));
    EXPECT_TRUE(CommandCache::isDeviceCachingDefault());
    EXPECT_FALSE(CommandCache::isDeviceCaching(path));

    CommandCache::setDeviceCachingDefault(false);
    CommandCache::addDevice(path);
    EXPECT_TRUE(CommandCache::hasDevice(path));
    EXPECT_FALSE(CommandCache::isDeviceCaching(path));
    identify(512);
    identify(512);
    EXPECT_EQ(bmicSent(), 2u);

    CommandCache::setDeviceCaching(path, true);
    CommandCache::setDeviceCachingDefault(false);
    CommandCache::addDevice(path); // an existing state keeps its flag
    EXPECT_TRUE(CommandCache::isDeviceCaching(path));
    identify(512);
    EXPECT_TRUE(CommandCache::hasEntries(path));

    CommandCache::invalidateIfCaching(path);
    EXPECT_FALSE(CommandCache::hasEntries(path));
    identify(512);
    CommandCache::setDeviceCaching(path, false);
    EXPECT_FALSE(CommandCache::hasEntries(path));
    EXPECT_FALSE(CommandCache::isDeviceCaching(path));

    // Switching off forgets every device and the default flag; switching on
    // again starts empty.
    CommandCache::setDeviceCachingDefault(true);
    EXPECT_FALSE(CommandCache::setEnabled(false));
    EXPECT_FALSE(CommandCache::isDeviceCachingDefault());
    EXPECT_FALSE(CommandCache::hasDevice(path));
    CommandCache::setEnabled(true);
    EXPECT_FALSE(CommandCache::hasDevice(path));
}

TEST_F(ReadCache, EnumerationBelowTheControllerIsKeptUntilTheDeviceIsCleared)
{
    cacheController();
    ChildAddressMap first;
    CommandCache::readUnmaskedPhysicalDevices(controllerPath(), first);
    ASSERT_FALSE(first.empty());
    const std::size_t sent = scsiSent();
    ChildAddressMap second;
    CommandCache::readUnmaskedPhysicalDevices(controllerPath(), second);
    EXPECT_EQ(scsiSent(), sent);
    EXPECT_TRUE(second == first);

    EXPECT_TRUE(setConfiguration());
    CommandCache::readUnmaskedPhysicalDevices(controllerPath(), second);
    EXPECT_GT(scsiSent(), sent);
    EXPECT_TRUE(second == first);
}

TEST_F(ReadCache, EnumerationThatFoundNothingIsRunAgain)
{
    cacheController();
    failOnce(RequestKind::Scsi, 0xC3); // REPORT PHYSICAL LUNS
    ChildAddressMap devices;
    EXPECT_FALSE(CommandCache::readUnmaskedPhysicalDevices(controllerPath(), devices)) << "a failure";
    EXPECT_TRUE(devices.empty());
    EXPECT_TRUE(CommandCache::readUnmaskedPhysicalDevices(controllerPath(), devices));
    EXPECT_FALSE(devices.empty());
    EXPECT_TRUE(CommandCache::readUnmaskedPhysicalDevices(controllerPath(), devices)) << "kept";
}

// Files the controller of the built-in machine as an array controller
// unless it is masked, and the host bus adapter as a CSMI adapter; or
// refuses every adapter.
class ServicePredicate : public Discovery::StorageAdapterDiscoveryPredicate
{
public:
    enum Mode
    {
        AllowAll,
        MaskController,
        RefuseAll,
    };
    ServicePredicate(std::string controllerService, Mode mode)
        : m_controllerService(std::move(controllerService)), m_mode(mode)
    {
    }

    bool classify(const SysModDeviceRecord::Fields& fields, Discovery::EnStorageAdapterType& kind) override
    {
        const std::string& service = fields[SysModDeviceRecord::DriverService];
        kind = Discovery::ADAPTER_OTHER;
        if (service == m_controllerService && m_mode == AllowAll)
        {
            kind = Discovery::ADAPTER_CISS;
        }
        else if (service == Platform::DriverServiceNames::CsmiHba)
        {
            kind = Discovery::ADAPTER_CSMI_HBA;
        }
        return m_mode != RefuseAll;
    }

private:
    std::string m_controllerService;
    Mode m_mode;
};

struct AdapterLists
{
    Common::list<std::string> m_arrayControllers;
    Common::list<std::string> m_csmiHbas;
    Common::list<std::string> m_nvmeDevices;
    Common::list<std::string> m_others;

    bool operator==(const AdapterLists&) const = default;
};

// The adapter enumeration is kept once per process, so this is the one test
// that enumerates with the cache on. Its first call masks the controller, so
// the kept enumeration must still hold it for the calls that allow it.
TEST_F(ReadCache, KeptAdapterEnumerationIsClassifiedByThePredicateOfEachCall)
{
    const std::string service = m_sim.adapter("raid1").service;
    auto enumerate = [&](ServicePredicate::Mode mode)
    {
        ServicePredicate predicate(service, mode);
        AdapterLists lists;
        CommandCache::enumerateAdapters(lists.m_arrayControllers, lists.m_csmiHbas, lists.m_nvmeDevices,
                                        lists.m_others, predicate);
        return lists;
    };
    auto probes = [&] { return m_sim.machine().log().entries(RequestKind::CsmiDriverInfo).size(); };

    // Off: every enumeration walks the machine.
    const AdapterLists uncached = enumerate(ServicePredicate::AllowAll);
    ASSERT_EQ(uncached.m_arrayControllers.size(), 1u);
    ASSERT_EQ(uncached.m_csmiHbas.size(), 1u);
    const std::size_t walk = probes();
    ASSERT_GT(walk, 0u);
    const AdapterLists uncachedMasked = enumerate(ServicePredicate::MaskController);
    ASSERT_TRUE(uncachedMasked.m_arrayControllers.empty());
    ASSERT_EQ(uncachedMasked.m_others.size(), uncached.m_others.size() + 1);
    const std::size_t maskedWalk = probes() - walk;
    const std::string controller = uncached.m_arrayControllers.front();
    EXPECT_FALSE(CommandCache::hasDevice(controller));

    // On: the first call masks the controller; it is filed as another
    // adapter, and no state is made for it.
    CommandCache::setEnabled(true);
    CommandCache::setDeviceCachingDefault(true);
    EXPECT_TRUE(enumerate(ServicePredicate::MaskController) == uncachedMasked);
    EXPECT_FALSE(CommandCache::hasDevice(controller));

    // A later call that allows it finds it as an array controller, probed as
    // one, with a caching state.
    EXPECT_TRUE(enumerate(ServicePredicate::AllowAll) == uncached);
    EXPECT_TRUE(CommandCache::isDeviceCaching(controller));
    const std::size_t afterBoth = probes();
    EXPECT_EQ(afterBoth, 2 * walk + maskedWalk) << "each adapter probed once more per kind";

    // From now on nothing is walked or probed, and each call's predicate
    // decides.
    EXPECT_TRUE(enumerate(ServicePredicate::RefuseAll) == AdapterLists());
    EXPECT_TRUE(enumerate(ServicePredicate::MaskController) == uncachedMasked);
    EXPECT_TRUE(enumerate(ServicePredicate::AllowAll) == uncached);
    EXPECT_EQ(probes(), afterBoth);

    // Off and on again: the same lists, and no state made for them again.
    CommandCache::setEnabled(false);
    CommandCache::setEnabled(true);
    EXPECT_TRUE(enumerate(ServicePredicate::AllowAll) == uncached);
    EXPECT_EQ(probes(), afterBoth);
    EXPECT_FALSE(CommandCache::hasDevice(controller));
}

// Threads reading, writing and switching the controller's caching at once:
// every read answers whole (the bytes of one reply, never a mix of two), and
// after the last write a read goes to the controller again.
TEST_F(ReadCache, ThreadsSharingTheCacheSeeWholeReplies)
{
    cacheController();
    constexpr int Threads = 4;
    constexpr int Rounds = 150;
    std::atomic<int> failed{0};
    std::atomic<int> torn{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
    {
        workers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < Rounds; ++i)
                {
                    switch ((i + t) % 10)
                    {
                    case 0:
                        if (!setConfiguration())
                        {
                            ++failed;
                        }
                        break;
                    case 1:
                        CommandCache::clearDevice(controllerPath());
                        break;
                    case 2:
                        CommandCache::setDeviceCaching(controllerPath(), i % 4 != 2);
                        break;
                    default:
                    {
                        const Read read = identify(64 + 64 * static_cast<std::size_t>((i + t) % 4));
                        if (!read.ok)
                        {
                            ++failed;
                        }
                        else if (std::adjacent_find(read.data.begin(), read.data.end(),
                                                    std::not_equal_to<>()) != read.data.end())
                        {
                            ++torn;
                        }
                        break;
                    }
                    }
                }
            });
    }
    for (auto& w : workers)
    {
        w.join();
    }
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(torn.load(), 0);

    CommandCache::setDeviceCaching(controllerPath(), true);
    ASSERT_TRUE(identify(64).ok);
    ASSERT_TRUE(setConfiguration());
    const std::size_t sent = bmicSent();
    const Read fresh = identify(64);
    EXPECT_TRUE(fresh.ok);
    EXPECT_EQ(bmicSent(), sent + 1);
}

} // namespace
