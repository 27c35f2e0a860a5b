// Requests built from random bytes, with the fields that steer a driver
// (lengths, offsets, directions, addresses, opcodes) planted often enough to
// reach the devices' handlers: the machine refuses or answers each of them,
// never reads or writes outside the caller's buffers (the test build checks
// every access), and still answers good requests afterwards. Several threads
// send at once, as the system's parallel work does.
#include "SimTestSupport.h"

#include "platform/Clock.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;

// The built-in machine's adapters and targets, and one adapter of each kind
// the built-in machine lacks.
constexpr const char* OtherAdapterKinds = R"json({"adapters": [
  {"id": "pqi1", "kind": "pqiController", "slot": 3},
  {"id": "aac1", "kind": "adapterApiController", "slot": 4},
  {"id": "nvme1", "kind": "nvmeDevice", "slot": 7}
]})json";

// Opcodes the devices know, so that random requests reach their handlers.
constexpr std::array<std::uint8_t, 22> KnownOpcodes{0x00, 0x03, 0x12, 0x1A, 0x1C, 0x1D, 0x25, 0x26,
                                                    0x27, 0x28, 0x2A, 0x3B, 0x3C, 0x4D, 0x5A, 0x85,
                                                    0x9E, 0xA0, 0xA1, 0xC2, 0xC3, 0xC4};

class RandomRequests
{
public:
    RandomRequests(Machine& machine, unsigned seed) : m_machine(machine), m_random(seed)
    {
        for (const auto& t : machine.targets())
        {
            for (const TargetPath& path : t->paths)
            {
                m_sasAddresses.push_back(path.sasAddress);
                if (t->kind == DeviceKind::Expander)
                {
                    m_expanderAddresses.push_back(path.sasAddress);
                }
            }
            m_lunAddresses.push_back(t->lunAddress);
            m_scsiAddresses.push_back(t->scsiAddress);
        }
        for (const auto& a : machine.adapters())
        {
            if (!a->nodePath.empty())
            {
                m_nodes.push_back(a->nodePath);
            }
            if (a->virtualSepAddress)
            {
                m_scsiAddresses.push_back(*a->virtualSepAddress);
            }
        }
    }

    // Sends `count` random requests; answers how many the machine refused
    // without a host error code (which no failure may lack).
    unsigned send(unsigned count)
    {
        unsigned failuresWithoutCode = 0;
        for (unsigned i = 0; i < count; ++i)
        {
            OpenNode node(m_machine, m_nodes[below(m_nodes.size())]);
            if (!node.isOpen())
            {
                continue;
            }
            Bytes data(chance(2) ? below(700) : 0);
            fill(data);
            Bytes buffer;
            std::uint32_t controlCode = 0;
            switch (below(6))
            {
            case 0:
                controlCode = Io::IoctlCode::ScsiPassThroughDirect;
                buffer = scsiPassThroughDirect(data.size());
                break;
            case 1:
                controlCode = Io::IoctlCode::AtaPassThroughDirect;
                buffer = ataPassThroughDirect(data.size());
                break;
            case 2:
                controlCode = chance(2) ? Io::IoctlCode::ScsiRescanBus : static_cast<std::uint32_t>(next());
                buffer = randomBytes(below(300));
                break;
            default:
                controlCode = Io::IoctlCode::ScsiMiniport;
                buffer = miniportRequest();
                break;
            }
            const Platform::IoControlResult result = node.send(controlCode, buffer, data);
            if (!result.success && result.error == 0)
            {
                ++failuresWithoutCode;
            }
        }
        return failuresWithoutCode;
    }

private:
    std::uint32_t next() { return m_random(); }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }
    bool chance(unsigned oneIn) { return below(oneIn) == 0; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }

    void fill(std::span<std::uint8_t> bytes)
    {
        for (auto& b : bytes)
        {
            b = byte();
        }
    }

    Bytes randomBytes(std::size_t size)
    {
        Bytes bytes(size);
        fill(bytes);
        return bytes;
    }

    // A small length mostly, now and then anything.
    std::uint32_t length(std::size_t room)
    {
        return chance(8) ? next() : static_cast<std::uint32_t>(below(room + 2));
    }

    std::uint8_t opcode() { return chance(4) ? byte() : KnownOpcodes[below(KnownOpcodes.size())]; }

    // Fields planted only where the buffer holds them.
    void put8(Bytes& b, std::size_t at, std::uint8_t v)
    {
        if (Io::fits(b, at, 1))
        {
            Io::writeU8(b, at, v);
        }
    }
    void put16(Bytes& b, std::size_t at, std::uint16_t v)
    {
        if (Io::fits(b, at, 2))
        {
            Io::writeLe16(b, at, v);
        }
    }
    void put32(Bytes& b, std::size_t at, std::uint32_t v)
    {
        if (Io::fits(b, at, 4))
        {
            Io::writeLe32(b, at, v);
        }
    }
    void putBytes(Bytes& b, std::size_t at, std::span<const std::uint8_t> v)
    {
        if (Io::fits(b, at, v.size()))
        {
            Io::writeBytes(b, at, v);
        }
    }

    // A CDB of a plausible length with a known opcode (a controller command
    // keeps its opcode in byte 6).
    void plantCdb(Bytes& b, std::size_t lengthAt, std::size_t cdbAt)
    {
        const std::uint8_t cdbLength = chance(6) ? byte() : static_cast<std::uint8_t>(1 + below(16));
        put8(b, lengthAt, cdbLength);
        put8(b, cdbAt, opcode());
        if (chance(3))
        {
            put8(b, cdbAt, chance(2) ? 0x26 : 0x27);
            put8(b, cdbAt + 6, byte());
        }
    }

    Address8 sasAddress()
    {
        return m_sasAddresses.empty() ? Address8{} : m_sasAddresses[below(m_sasAddresses.size())];
    }
    Address8 lunAddress()
    {
        return m_lunAddresses.empty() || chance(4) ? Address8{}
                                                   : m_lunAddresses[below(m_lunAddresses.size())];
    }
    void plantScsiAddress(Bytes& b, std::size_t path, std::size_t target, std::size_t lun)
    {
        if (m_scsiAddresses.empty())
        {
            return;
        }
        const ScsiAddress& a = m_scsiAddresses[below(m_scsiAddresses.size())];
        put8(b, path, a.path);
        put8(b, target, a.target);
        put8(b, lun, a.lun);
    }

    Bytes scsiPassThroughDirect(std::size_t dataSize)
    {
        namespace F = Io::ScsiPassThroughDirect;
        Bytes b = randomBytes(chance(4) ? below(F::Size + 40) : F::Size);
        put16(b, F::Length, chance(8) ? static_cast<std::uint16_t>(next()) : F::LengthValue);
        plantCdb(b, F::CdbLength, F::Cdb);
        put8(b, F::SenseInfoLength, static_cast<std::uint8_t>(below(64)));
        put32(b, F::SenseInfoOffset, chance(2) ? static_cast<std::uint32_t>(F::Sense) : length(b.size()));
        put32(b, F::DataTransferLength, length(dataSize));
        put8(b, F::DataIn, static_cast<std::uint8_t>(below(4)));
        plantScsiAddress(b, F::PathId, F::TargetId, F::Lun);
        return b;
    }

    Bytes ataPassThroughDirect(std::size_t dataSize)
    {
        namespace F = Io::AtaPassThroughDirect;
        Bytes b = randomBytes(chance(4) ? below(F::Size + 16) : F::Size);
        put16(b, F::Length, static_cast<std::uint16_t>(F::Size));
        put32(b, F::DataTransferLength, length(dataSize));
        plantScsiAddress(b, F::PathId, F::TargetId, F::Lun);
        return b;
    }

    // A miniport request: mostly a signature with a control code its driver
    // takes, sized and steered for that request; now and then any pair.
    Bytes miniportRequest()
    {
        namespace Sig = Io::MiniportSignature;
        namespace Csmi = Io::Csmi::ControlCode;
        namespace Aac = Io::AacApi::ControlCode;
        struct Kind
        {
            std::string_view signature;
            std::uint32_t code;
            std::size_t size;
        };
        static const std::array<Kind, 21> Kinds{{
            {Sig::Ciss, Io::CissPassThrough::ControlCode, Io::CissPassThrough::Size},
            {Sig::Ciss, Io::CissPassThrough::ControlCode, Io::CissPassThrough::Size},
            {Sig::Ciss, Io::CissPassThrough::ControlCode, Io::CissPassThrough::Size},
            {Sig::CsmiSas, Csmi::SspPassThrough, Io::Csmi::SspPassThrough::Size},
            {Sig::CsmiSas, Csmi::SspPassThrough, Io::Csmi::SspPassThrough::Size},
            {Sig::CsmiSas, Csmi::SmpPassThrough, Io::Csmi::SmpPassThrough::Size},
            {Sig::CsmiSas, Csmi::SmpPassThrough, Io::Csmi::SmpPassThrough::Size},
            {Sig::CsmiSas, Csmi::GetPhyInfo, Io::Csmi::PhyInfo::Size},
            {Sig::CsmiSas, Csmi::PauseActivity, Io::Csmi::ActivityControl::Size},
            {Sig::CsmiSas, Csmi::ResumeActivity, Io::Csmi::ActivityControl::Size},
            {Sig::CsmiAll, Csmi::GetDriverInfo, Io::Csmi::DriverInfo::Size},
            {Sig::CsmiAll, Csmi::GetControllerConfig, Io::Csmi::ControllerConfig::SizeCsmiAll},
            {Sig::ZyrCsmi, Csmi::GetControllerConfig, Io::Csmi::ControllerConfig::SizeZyrCsmi},
            {Sig::ZyrCsmi, Csmi::GetControllerStatus, Io::Csmi::ControllerStatus::Size},
            {Sig::AacApi, Aac::ScsiRequestBlock, Io::AacApi::ScsiRequestBlock::Sense},
            {Sig::AacApi, Aac::ScsiRequestBlock, Io::AacApi::ScsiRequestBlock::Sense},
            {Sig::AacApi, Aac::RequestBlock, Io::AacApi::RequestBlock::Size},
            {Sig::AacApi, Aac::AdapterInformation, Io::AacApi::AdapterInformation::Size},
            {Sig::AacApi, Aac::AdapterControl, Io::AacApi::AdapterControl::Size},
            {Sig::NvmeMini, Io::NvmeMiniport::ControlCode, Io::NvmeMiniport::Size},
            {"JUNKSIG", 99, Io::MiniportHeader::Size + 64},
        }};
        Kind kind = Kinds[below(Kinds.size())];
        if (chance(10))
        {
            kind.signature = Kinds[below(Kinds.size())].signature;
        }
        std::size_t size = kind.size;
        if (chance(8))
        {
            size = below(kind.size + 1);
        }
        else if (!chance(3))
        {
            size += below(1100);
        }
        Bytes b = randomBytes(size);
        if (b.size() >= Io::MiniportHeader::Size && !chance(12))
        {
            Io::writeMiniportHeader(b, kind.signature, static_cast<std::uint32_t>(below(200)), kind.code);
            if (chance(12))
            {
                put32(b, Io::MiniportHeader::Length, next());
            }
        }
        if (kind.code == Io::CissPassThrough::ControlCode && kind.signature == Sig::Ciss)
        {
            namespace F = Io::CissPassThrough;
            plantCdb(b, F::CdbLength, F::Cdb);
            put32(b, F::Direction, chance(6) ? next() : std::array<std::uint32_t, 3>{1, 2, 4}[below(3)]);
            putBytes(b, F::LunAddress, lunAddress());
        }
        else if (kind.code == Csmi::SspPassThrough)
        {
            namespace F = Io::Csmi::SspPassThrough;
            plantCdb(b, F::CdbLength, F::Cdb);
            put32(b, F::Flags, static_cast<std::uint32_t>(below(6)));
            put32(b, F::DataLength, length(b.size() > F::Size ? b.size() - F::Size : 0));
            putBytes(b, F::DestinationSasAddress, sasAddress());
            putBytes(b, F::Lun, chance(2) ? lunAddress() : Address8{});
        }
        else if (kind.code == Csmi::PauseActivity || kind.code == Csmi::ResumeActivity)
        {
            putBytes(b, Io::Csmi::ActivityControl::SasAddress, sasAddress());
        }
        else if (kind.code == Csmi::SmpPassThrough)
        {
            namespace F = Io::Csmi::SmpPassThrough;
            put32(b, F::RequestLength, length(64));
            put8(b, F::RequestFrameType, chance(6) ? byte() : 0x40);
            put8(b, F::RequestFunction, chance(3) ? byte() : (chance(2) ? 0x00 : 0x10));
            putBytes(b, F::DestinationSasAddress,
                     m_expanderAddresses.empty() || chance(4)
                         ? sasAddress()
                         : m_expanderAddresses[below(m_expanderAddresses.size())]);
        }
        else if (kind.code == Aac::ScsiRequestBlock)
        {
            namespace F = Io::AacApi::ScsiRequestBlock;
            put16(b, F::SrbLength, chance(8) ? static_cast<std::uint16_t>(next()) : F::SrbLengthValue);
            put8(b, F::Function, chance(8) ? byte() : 0);
            plantCdb(b, F::CdbLength, F::Cdb);
            const std::uint8_t sense = static_cast<std::uint8_t>(below(64));
            put8(b, F::SenseInfoBufferLength, sense);
            put32(b, F::SrbFlags, static_cast<std::uint32_t>(below(4)) << 6);
            const std::size_t offset = F::dataOffset(sense);
            put32(b, F::DataTransferLength, length(b.size() > offset ? b.size() - offset : 0));
            plantScsiAddress(b, F::PathId, F::TargetId, F::Lun);
        }
        else if (kind.code == Io::NvmeMiniport::ControlCode)
        {
            namespace F = Io::NvmeMiniport;
            put8(b, F::Command, chance(2) ? byte() : static_cast<std::uint8_t>(below(8)));
            put32(b, F::Direction, static_cast<std::uint32_t>(below(5)));
            put32(b, F::DataBufferLength, length(b.size() > F::Data ? b.size() - F::Data : 0));
        }
        return b;
    }

    Machine& m_machine;
    std::mt19937 m_random;
    std::vector<std::string> m_nodes;
    std::vector<Address8> m_sasAddresses;
    std::vector<Address8> m_expanderAddresses;
    std::vector<Address8> m_lunAddresses;
    std::vector<ScsiAddress> m_scsiAddresses;
};

class SimMalformedRequests : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { Platform::Clock::setTimeScale(0.0); }
    void TearDown() override { Platform::Clock::setTimeScale(1.0); }

    std::shared_ptr<Machine> machine() const
    {
        return GetParam() == std::string("built-in") ? Topology::builtIn()
                                                     : Topology::fromJson(OtherAdapterKinds);
    }
};

TEST_P(SimMalformedRequests, EveryRequestIsAnsweredOrRefusedAndTheMachineGoesOn)
{
    const std::shared_ptr<Machine> m = machine();
    constexpr unsigned Threads = 4;
    constexpr unsigned RequestsPerThread = 3000;
    std::array<unsigned, Threads> failuresWithoutCode{};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < Threads; ++t)
    {
        workers.emplace_back(
            [&, t]
            {
                RandomRequests requests(*m, 0x5EED0000u + t);
                failuresWithoutCode[t] = requests.send(RequestsPerThread);
            });
    }
    for (auto& w : workers)
    {
        w.join();
    }
    for (unsigned t = 0; t < Threads; ++t)
    {
        EXPECT_EQ(failuresWithoutCode[t], 0u) << "thread " << t;
    }
    EXPECT_EQ(m->openNodeCount(), 0u);

    // Every adapter still answers its driver's probe.
    for (const auto& a : m->adapters())
    {
        if (a->kind != DeviceKind::RaidController && a->kind != DeviceKind::PqiController &&
            a->kind != DeviceKind::CsmiHba)
        {
            continue;
        }
        const std::string_view signature = a->kind == DeviceKind::RaidController
                                               ? Io::MiniportSignature::ZyrCsmi
                                               : Io::MiniportSignature::CsmiAll;
        OpenNode node(*m, a->nodePath);
        Bytes probe = miniport(Io::Csmi::DriverInfo::Size, signature, Io::Csmi::ControlCode::GetDriverInfo);
        ASSERT_TRUE(node.miniport(probe).success) << a->id;
        EXPECT_EQ(returnCode(probe), 0u) << a->id;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, SimMalformedRequests,
                         ::testing::Values("built-in", "other adapter kinds"));

} // namespace
