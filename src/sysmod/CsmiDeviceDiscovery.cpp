/*
 * Walks the SAS topology behind one CSMI adapter and turns what it finds into device paths.
 * DiscoverCSMIPhysicalDevices reads the adapter's phy table and passes each attached device to
 * addCsmiEndDevice or addCsmiExpander. An expander is recorded and asked REPORT GENERAL for its
 * phy count, and then each of its phys is asked DISCOVER through smpDiscoverPhy, which calls
 * addCsmiExpander again for deeper expanders. Every step shares one CsmiDiscovery: its record map,
 * keyed by attached SAS address, collects the results and stops revisits, and its budget counters
 * limit expanders and requests for the whole walk. fileCsmiPhysicalDevices runs last.
 */
#include "sysmod/CsmiDeviceDiscovery.h"

#include "common/HexConversion.h"
#include "common/Log.h"
#include "common/Sleep.h"
#include "platform/Clock.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/ScsiRetry.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <vector>

namespace Interface::SysMod
{
namespace
{

using namespace Platform::StorageIo;
using Core::SysMod::CSMIPhysicalDeviceInfo;
namespace Phy = Csmi::PhyInfo;
namespace Smp = Csmi::SmpPassThrough;

// Attached device type values, compared against phy table entries and DISCOVER answers (the latter
// masked with 0x70); the protocol values are single bits, tested with bitwise and.
constexpr std::uint8_t EndDevice = 0x10;
constexpr std::uint8_t EdgeExpander = 0x20;
constexpr std::uint8_t FanoutExpander = 0x30;
constexpr std::uint8_t ProtocolSata = 0x01;
constexpr std::uint8_t ProtocolSmp = 0x02;
constexpr std::uint8_t ProtocolStp = 0x04;
constexpr std::uint8_t ProtocolSsp = 0x08;

// Frame type and function bytes that buildCsmiSmpBuffer writes ahead of the request bytes; the
// request lengths count only the bytes after those four header bytes.
constexpr std::uint8_t SmpRequestFrame = 0x40;
constexpr std::uint8_t SmpReportGeneral = 0x00;
constexpr std::uint8_t SmpDiscover = 0x10;
constexpr std::size_t ReportGeneralRequestLength = 4;
constexpr std::size_t DiscoverRequestLength = 12;
// Offsets in the SMP frames (the frame's own byte numbers).
constexpr std::size_t RequestFrameHeader = 4;
// A request array starts at frame byte RequestFrameHeader, so its index is the byte number minus
// 4; answers keep the frame's numbering because SmpAnswer starts at the response frame type.
constexpr std::size_t DiscoverRequestPhy = 9;
constexpr std::size_t GeneralNumberOfPhys = 9;
constexpr std::size_t DiscoverAttachedDeviceType = 12;
constexpr std::size_t DiscoverTargetProtocols = 15;
constexpr std::size_t DiscoverSasAddress = 16;
constexpr std::size_t DiscoverAttachedSasAddress = 24;
constexpr std::size_t DiscoverVirtualPhy = 43;
// Bit 7 of DISCOVER byte 43; an end device on such a phy is added even without SATA or SSP
// protocol bits.
constexpr std::uint8_t VirtualPhyBit = 0x80;
// Pause before each DISCOVER; with at most 128 phys that is about 6.4 seconds of pausing per
// expander.
constexpr std::uint32_t DiscoverPaceMs = 50;

// INQUIRY allocation length, which is also the size of the data span that csmiInquiry takes.
constexpr std::uint8_t InquiryLength = 116;
constexpr std::size_t InquiryProduct = 16;
constexpr std::size_t InquirySenseSize = 40;
// Sends of an inquiry that did not get through, tried again.
constexpr unsigned MaxInquiryTransportRetries = 3;
// Peripheral device types in INQUIRY byte 0 that addCsmiEndDevice acts on; any other type is not
// recorded.
constexpr std::uint8_t PeripheralDisk = 0x00;
constexpr std::uint8_t PeripheralTape = 0x01;
constexpr std::uint8_t PeripheralEnclosureServices = 0x0D;

// Bits of a device code that make an enclosure services device.
constexpr std::uint8_t SepCodeBits = 0x01 | 0x04 | 0x08;

// Packs the eight address bytes with byte 0 as the least significant: bytes 50 00 00 00 00 00 00
// 01 give 0x0100000000000050, and the map is ordered by this key.
unsigned long long keyOf(const std::array<std::uint8_t, 8>& sasAddress)
{
    unsigned long long key = 0;
    for (std::size_t i = sasAddress.size(); i-- > 0;)
    {
        key = key << 8 | sasAddress[i];
    }
    return key;
}

// Looks up by the attached address, so one device reached through several phys or expanders is
// found as the same record.
bool isRecorded(const CsmiDiscovery& discovery, const std::array<std::uint8_t, 8>& sasAddress)
{
    return discovery.m_records.find(keyOf(sasAddress)) != discovery.m_records.end();
}

CSMIPhysicalDeviceInfo recordFor(const CsmiPhyEntity& entity, std::uint8_t deviceCode,
                                 const CSMIPhysicalDeviceInfo* parent)
{
    // The entity supplies the device's own phy number and address, and the parent record supplies
    // the parent's; with a null parent the parent fields keep their defaults.
    CSMIPhysicalDeviceInfo record;
    record.m_deviceCode = deviceCode;
    record.m_phy = entity.m_identifyPhy;
    record.m_sasAddress = entity.m_attachedSasAddress;
    if (parent)
    {
        record.m_parentPhy = parent->m_phy;
        record.m_parentSasAddress = parent->m_sasAddress;
    }
    return record;
}

// An SMP answer: the response frame as far as the device delivered it; bytes
// beyond that read as zero.
class SmpAnswer
{
public:
    // A read past the delivered count gives zero, so a short answer yields type 0, no protocols
    // and zero addresses rather than failing.
    std::uint8_t at(std::size_t offset) const { return offset < m_frame.size() ? m_frame[offset] : 0; }
    // Eight consecutive bytes, each read through at, so a truncated answer gives trailing zero
    // bytes.
    std::array<std::uint8_t, 8> address(std::size_t offset) const
    {
        std::array<std::uint8_t, 8> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            bytes[i] = at(offset + i);
        }
        return bytes;
    }
    bool empty() const { return m_frame.empty(); }

    std::vector<std::uint8_t> m_frame;
};

// Takes one from the walk's budget; false once it is spent, which is logged
// the first time.
bool takeFromBudget(CsmiDiscovery& discovery, unsigned CsmiDiscovery::*left)
{
    // Once m_budgetSpent is set, both counters refuse, even if the other one still has room; loops
    // check the flag to stop early.
    if (!discovery.m_budgetSpent && discovery.*left > 0)
    {
        --(discovery.*left);
        return true;
    }
    if (!discovery.m_budgetSpent)
    {
        discovery.m_budgetSpent = true;
        Common::Log::printf(Common::Log::Discovery,
                            "CSMI discovery stopped: the walk may record %u expanders and send %u requests "
                            "per adapter.",
                            MaxWalkExpanders, MaxWalkRequests);
    }
    return false;
}

// One SMP request to the expander attached to the entity, straight through
// the CSMI SMP pass-through. True when the driver delivered an answer.
bool sendSmp(CsmiDiscovery& discovery, const CsmiPhyEntity& expander, std::uint8_t function,
             std::span<const std::uint8_t> request, SmpAnswer& answer)
{
    // Cleared first, so a failed or refused send leaves the answer empty.
    answer.m_frame.clear();
    // Budget is taken before sending, so a send that then fails still counts against it.
    if (!takeFromBudget(discovery, &CsmiDiscovery::m_requestsLeft))
    {
        return false;
    }
    // Addressed through the adapter phy and port stored for the entity, with the attached SAS
    // address as the destination; request bytes 2 and 3 stay zero.
    auto buffer = buildCsmiSmpBuffer(expander.m_identifyPhy, expander.m_port, expander.m_attachedSasAddress,
                                     SmpRequestFrame, function, 0, 0, request);
    std::uint32_t returnCode = 0;
    // A driver error or a nonzero CSMI return code gives no answer; the low-level error is left in
    // the probe context.
    if (!sendCsmiIoctl(discovery.m_node, Csmi::ControlCode::SmpPassThrough, buffer, returnCode,
                       discovery.m_probe.m_lowLevelError) ||
        returnCode != 0)
    {
        return false;
    }
    // The count covers the whole response frame, which starts at the
    // response frame type; never more than the buffer holds.
    const std::size_t frameSize = 4 + Smp::ResponseSize;
    // A driver count of 0 gives an empty answer even though the send succeeded; smpReportGeneral
    // treats that as a failure, while smpDiscoverPhy reads zeros from it.
    const std::size_t count = std::min<std::size_t>(readLe32(buffer, Smp::ResponseByteCount), frameSize);
    auto frame = field(std::span<const std::uint8_t>(buffer), Smp::ResponseFrameType, count);
    answer.m_frame.assign(frame.begin(), frame.end());
    return true;
}

std::string csmiAddressText(std::uint8_t phy, const std::array<std::uint8_t, 8>& sasAddress)
{
    // Phy number in decimal, then the address bytes as hex text; for example, phy 3 gives
    // "CSMI:3:" followed by the address.
    return "CSMI:" + std::to_string(phy) + ":" + bytesToHexString(sasAddress, "");
}

} // namespace

CsmiPhyEntity CsmiPhyEntity::fromPhyInfo(std::span<const std::uint8_t> buffer, std::size_t index)
{
    // Offset of the table entry for this index; the identify fields describe the adapter phy and
    // the attached fields describe the device at the far end.
    const std::size_t e = Phy::entity(index);
    CsmiPhyEntity entity;
    readBytes(buffer, e + Phy::IdentifySasAddress, entity.m_identifySasAddress);
    entity.m_identifyPhy = readU8(buffer, e + Phy::IdentifyPhyIdentifier);
    entity.m_port = readU8(buffer, e + Phy::PortIdentifier);
    entity.m_attachedDeviceType = readU8(buffer, e + Phy::AttachedDeviceType);
    entity.m_attachedProtocols = readU8(buffer, e + Phy::AttachedTargetPortProtocol);
    readBytes(buffer, e + Phy::AttachedSasAddress, entity.m_attachedSasAddress);
    return entity;
}

bool csmiInquiry(CsmiDiscovery& discovery, const CsmiPhyEntity& entity, std::span<std::uint8_t, 116> data,
                 std::size_t& received)
{
    // Six-byte INQUIRY CDB (opcode 0x12) with no vital product data page and allocation length 116
    // in byte 4.
    const std::array<std::uint8_t, 6> cdb{0x12, 0x00, 0x00, 0x00, InquiryLength, 0x00};
    std::array<std::uint8_t, InquirySenseSize> sense{};
    std::uint32_t dataLength = static_cast<std::uint32_t>(data.size());
    std::uint8_t scsiStatus = 0;
    // Cleared before the budget check, so a refused inquiry still leaves zeroed data and received
    // at 0.
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    received = 0;
    // One budget unit covers the whole inquiry, including every retry in the loop below.
    if (!takeFromBudget(discovery, &CsmiDiscovery::m_requestsLeft))
    {
        return false;
    }
    // A device answers UNIT ATTENTION after every reset, and a busy one TASK
    // SET FULL or BUSY: the inquiry is sent again as a download piece would
    // be, and again after a send that did not get through, so that one
    // passing answer does not lose the device.
    unsigned unitAttentions = 0;
    unsigned queueFulls = 0;
    unsigned transportFailures = 0;
    for (;;)
    {
        // Reset on each try because sendCsmiSspPassThrough shrinks dataLength to the bytes
        // transferred; without the reset, a retry would ask for fewer bytes.
        std::fill(data.begin(), data.end(), std::uint8_t{0});
        sense.fill(0);
        dataLength = static_cast<std::uint32_t>(data.size());
        scsiStatus = 0;
        if (!sendCsmiSspPassThrough(discovery.m_node, entity.m_identifyPhy, entity.m_attachedSasAddress,
                                    TransferKind::DataIn, cdb, data, dataLength, sense, scsiStatus,
                                    discovery.m_probe.m_lowLevelError))
        {
            // With the limit at 3, the fourth send that fails to get through ends the inquiry.
            if (++transportFailures > MaxInquiryTransportRetries)
            {
                return false;
            }
            continue;
        }
        // The three retry counters are separate, so a device may use up each allowance in turn.
        const ScsiRetry retry = scsiRetryOf(scsiStatus, sense);
        if (retry == ScsiRetry::AtOnce && ++unitAttentions <= MaxUnitAttentionRetries)
        {
            continue;
        }
        if (retry == ScsiRetry::AfterPause && ++queueFulls <= MaxQueueFullRetries)
        {
            Common::sleep(QueueFullPauseMs);
            continue;
        }
        // Any other outcome, including a used-up allowance, ends the loop, and the last answer is
        // taken as it stands.
        break;
    }
    // The driver's transferred count, capped at the 116-byte span.
    received = std::min<std::size_t>(dataLength, data.size());
    return true;
}

void addCsmiEndDevice(CsmiDiscovery& discovery, const CsmiPhyEntity& entity,
                      const CSMIPhysicalDeviceInfo* parent)
{
    // Only the end-device type is asked; expanders and empty phys return without sending a
    // request.
    if (entity.m_attachedDeviceType != EndDevice)
    {
        return;
    }
    std::array<std::uint8_t, InquiryLength> data{};
    std::size_t received = 0;
    // Without the peripheral byte there is nothing to go by.
    if (!csmiInquiry(discovery, entity, data, received) || received == 0)
    {
        return;
    }
    std::string product;
    // Product text runs from byte 16 until a NUL or the end of the received bytes.
    for (std::size_t i = InquiryProduct; i < received && data[i] != 0; ++i)
    {
        product.push_back(static_cast<char>(data[i]));
    }
    std::uint8_t deviceCode = 0;
    // Byte 0 is compared whole, so the peripheral qualifier bits must be zero for a match.
    switch (data[0])
    {
    case PeripheralDisk:
        Common::Log::printf(Common::Log::Discovery, "Direct Access Device. Product ID: %s", product.c_str());
        // Here this is 0x10, which fileCsmiPhysicalDevices files as PHYSICAL_DRIVE.
        deviceCode = entity.m_attachedDeviceType;
        break;
    case PeripheralTape:
        Common::Log::printf(Common::Log::Discovery, "Sequential Access Device. Product ID: %s",
                            product.c_str());
        // A tape drive is logged but not recorded.
        return;
    case PeripheralEnclosureServices:
        Common::Log::printf(Common::Log::Discovery, "SES Device. Product ID: %s", product.c_str());
        // 0x0D | 0x10 gives 0x1D, which has every SepCodeBits bit set, so it is later filed as
        // SEP.
        deviceCode = PeripheralEnclosureServices | EndDevice;
        break;
    default:
        return;
    }
    // An address already recorded keeps its first record and parent.
    if (!isRecorded(discovery, entity.m_attachedSasAddress))
    {
        discovery.m_records.insert(Core::SysMod::CSMIPhysicalDeviceMap::value_type(
            keyOf(entity.m_attachedSasAddress), recordFor(entity, deviceCode, parent)));
    }
}

bool smpReportGeneral(CsmiDiscovery& discovery, const CsmiPhyEntity& expander, std::uint8_t& phyCount)
{
    // REPORT GENERAL sends four zero request bytes after the header.
    const std::array<std::uint8_t, ReportGeneralRequestLength> request{};
    SmpAnswer answer;
    if (!sendSmp(discovery, expander, SmpReportGeneral, request, answer) || answer.empty())
    {
        return false;
    }
    // Frame byte 9; an answer shorter than that gives a count of 0, and no phys are walked.
    phyCount = answer.at(GeneralNumberOfPhys);
    return true;
}

void addCsmiExpander(CsmiDiscovery& discovery, const CsmiPhyEntity& entity,
                     const CSMIPhysicalDeviceInfo* parent, unsigned cascade)
{
    // An address seen before ends the walk: cables that form a ring, or one
    // expander reached through several phys.
    if (isRecorded(discovery, entity.m_attachedSasAddress))
    {
        return;
    }
    // cascade is 1 for an expander on the adapter, so levels 1 to 16 are walked and level 17 is
    // logged and skipped.
    if (cascade > MaxExpanderCascade)
    {
        Common::Log::printf(Common::Log::Discovery,
                            "Expander %s lies deeper than %u cascade levels; not followed.",
                            bytesToHexString(entity.m_attachedSasAddress, "").c_str(), MaxExpanderCascade);
        return;
    }
    // Checked after the revisit and depth tests, so a skipped expander takes nothing from the
    // expander budget.
    if (!takeFromBudget(discovery, &CsmiDiscovery::m_expandersLeft))
    {
        return;
    }
    // Recorded before its phys are walked, so a ring leading back here stops at the isRecorded
    // test; the record stays even if REPORT GENERAL fails.
    const CSMIPhysicalDeviceInfo record = recordFor(entity, entity.m_attachedDeviceType, parent);
    discovery.m_records.insert(
        Core::SysMod::CSMIPhysicalDeviceMap::value_type(keyOf(entity.m_attachedSasAddress), record));

    std::uint8_t phyCount = 0;
    if (!smpReportGeneral(discovery, entity, phyCount))
    {
        return;
    }
    Common::Log::printf(Common::Log::Discovery, "Expander reports %d phys", phyCount);
    // A reported count above 128 is cut to 128; the loop also ends as soon as the budget is spent.
    const unsigned phys = std::min<unsigned>(phyCount, MaxExpanderPhys);
    for (unsigned phy = 0; phy < phys && !discovery.m_budgetSpent; ++phy)
    {
        // The pause comes before every DISCOVER, including the first one.
        Platform::Clock::sleepMs(DiscoverPaceMs);
        smpDiscoverPhy(discovery, entity, static_cast<std::uint8_t>(phy), cascade);
    }
}

void smpDiscoverPhy(CsmiDiscovery& discovery, const CsmiPhyEntity& expander, std::uint8_t phy,
                    unsigned cascade)
{
    std::array<std::uint8_t, DiscoverRequestLength> request{};
    // Frame byte 9 is request index 5, because the request array starts after the four header
    // bytes.
    request[DiscoverRequestPhy - RequestFrameHeader] = phy;
    SmpAnswer answer;
    // A failed send returns quietly; an empty answer reads as all zeros below, giving type 0, so
    // no device is added.
    if (!sendSmp(discovery, expander, SmpDiscover, request, answer))
    {
        return;
    }
    CsmiPhyEntity attached;
    attached.m_identifySasAddress = answer.address(DiscoverSasAddress);
    // Devices behind an expander use the adapter phy and port of the expander, so their records
    // carry the adapter phy number.
    attached.m_identifyPhy = expander.m_identifyPhy;
    attached.m_port = expander.m_port;
    // Masked to bits 4 to 6, so the result compares directly with 0x10, 0x20 and 0x30.
    attached.m_attachedDeviceType = answer.at(DiscoverAttachedDeviceType) & 0x70;
    attached.m_attachedProtocols =
        answer.at(DiscoverTargetProtocols) & (ProtocolSata | ProtocolSmp | ProtocolStp | ProtocolSsp);
    attached.m_attachedSasAddress = answer.address(DiscoverAttachedSasAddress);
    // A phy whose attached address is this expander's own is skipped.
    if (attached.m_attachedSasAddress == expander.m_attachedSasAddress)
    {
        return;
    }
    // The expander's own record is the parent of whatever this phy shows; recordFor only needs the
    // expander's phy and address here, so null is passed as its parent.
    const CSMIPhysicalDeviceInfo self = recordFor(expander, expander.m_attachedDeviceType, nullptr);
    const bool virtualPhy = (answer.at(DiscoverVirtualPhy) & VirtualPhyBit) != 0;
    // Any nonzero type other than an end device is treated as an expander and walked one level
    // deeper.
    if (attached.m_attachedDeviceType != 0 && attached.m_attachedDeviceType != EndDevice)
    {
        addCsmiExpander(discovery, attached, &self, cascade + 1);
    }
    else if (attached.m_attachedDeviceType == EndDevice &&
             (virtualPhy || (attached.m_attachedProtocols & (ProtocolSata | ProtocolSsp)) != 0))
    {
        // An end device is added only when its phy is virtual or it offers SATA or SSP.
        addCsmiEndDevice(discovery, attached, &self);
    }
}

unsigned fileCsmiPhysicalDevices(const SysModDeviceRecord::Fields& adapter,
                                 const Core::SysMod::CSMIPhysicalDeviceMap& records, ChildAddressMap& devices)
{
    // Records arrive in map key order; each one yields at most one device path.
    unsigned filed = 0;
    for (const auto& [key, record] : records)
    {
        (void)key;
        // For example, 0x20 or 0x30 gives EXPANDER, 0x1D gives SEP, 0x11 gives TAPE_DRIVE, 0x10
        // gives PHYSICAL_DRIVE, and 0x12 or 0x40 matches nothing and is skipped.
        const std::uint8_t code = record.m_deviceCode;
        unsigned short kind = 0;
        const char* type = nullptr;
        if (code == EdgeExpander || code == FanoutExpander)
        {
            kind = ChildKind::Expander;
            type = "EXPANDER";
        }
        else if ((code & EndDevice) == 0)
        {
            continue;
        }
        else if ((code & SepCodeBits) == SepCodeBits)
        {
            kind = ChildKind::Sep;
            type = "SEP";
        }
        else if ((code & 0x01) != 0)
        {
            kind = ChildKind::TapeDrive;
            type = "TAPE_DRIVE";
        }
        else if (code == EndDevice)
        {
            kind = ChildKind::PhysicalDrive;
            type = "PHYSICAL_DRIVE";
        }
        else
        {
            continue;
        }
        SysModDeviceRecord::Fields fields;
        // Instance and node path come from the adapter's fields, so each device path names its
        // adapter; the two address texts pair each record's phy with its SAS address.
        fields[SysModDeviceRecord::InstanceId] = adapter[SysModDeviceRecord::InstanceId];
        fields[SysModDeviceRecord::DeviceNodePath] = adapter[SysModDeviceRecord::DeviceNodePath];
        fields[SysModDeviceRecord::Protocol] = "3";
        fields[SysModDeviceRecord::ProtocolAddress] = csmiAddressText(record.m_phy, record.m_sasAddress);
        fields[SysModDeviceRecord::ParentProtocolAddress] =
            csmiAddressText(record.m_parentPhy, record.m_parentSasAddress);
        fields[SysModDeviceRecord::Type] = type;
        // Only devices actually filed are counted.
        PhysicalDeviceAddressMap::file(devices, kind, SysModDeviceRecord::format(fields));
        ++filed;
    }
    return filed;
}

std::optional<unsigned> DiscoverCSMIPhysicalDevices(const std::string& adapterPath, ChildAddressMap& devices)
{
    // Emptied first, so a failed open or phy read returns with no devices and no count.
    devices.clear();
    Common::Log::printf(Common::Log::Discovery, "Entered DiscoverCSMIPhysicalDevices.");
    DeviceNode node = openNode(adapterPath, false);
    std::optional<unsigned> filed;
    if (!isNodeOpen(node))
    {
        Common::Log::printf(Common::Log::Discovery,
                            "Node open failed in DiscoverCSMIPhysicalDevices. Code: 0x%08X",
                            node.m_lastError);
    }
    else
    {
        CsmiDiscovery discovery(node);
        // Zero-filled buffer of Phy::Size, into which sendCsmiIoctl writes the header and the
        // driver writes its answer.
        std::vector<std::uint8_t> phyInfo(Phy::Size, 0);
        std::uint32_t returnCode = 0;
        // The request's I/O control is tried again only while the adapter
        // answers busy; any other failure leaves the adapter without devices.
        if (!sendCsmiIoctl(node, Csmi::ControlCode::GetPhyInfo, phyInfo, returnCode,
                           discovery.m_probe.m_lowLevelError) ||
            returnCode != 0)
        {
            Common::Log::printf(Common::Log::Discovery,
                                "CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. ReturnCode: 0x%08X, "
                                "llError: 0x%08X",
                                returnCode, discovery.m_probe.m_lowLevelError);
        }
        else
        {
            const std::uint8_t reported = readU8(phyInfo, Phy::NumberOfPhys);
            Common::Log::printf(Common::Log::Discovery, "CSMI GetPhysInfo returns %d phys", reported);
            // Cut to Phy::MaxPhys, so entries beyond the table are never read.
            const std::size_t phys = std::min<std::size_t>(reported, Phy::MaxPhys);
            for (std::size_t i = 0; i < phys; ++i)
            {
                const CsmiPhyEntity entity = CsmiPhyEntity::fromPhyInfo(phyInfo, i);
                const int number = static_cast<int>(i);
                // At the adapter, an end device must offer SATA or SSP, and an expander SMP,
                // before any request is sent to it.
                if (entity.m_attachedDeviceType == EndDevice &&
                    (entity.m_attachedProtocols & (ProtocolSata | ProtocolSsp)) != 0)
                {
                    Common::Log::printf(Common::Log::Discovery, "Phy %d: End device.", number);
                    addCsmiEndDevice(discovery, entity, nullptr);
                }
                else if ((entity.m_attachedDeviceType == EdgeExpander ||
                          entity.m_attachedDeviceType == FanoutExpander) &&
                         (entity.m_attachedProtocols & ProtocolSmp) != 0)
                {
                    Common::Log::printf(Common::Log::Discovery, "Phy %d: Expander.", number);
                    // Expanders attached directly to the adapter start at cascade 1 with no
                    // parent.
                    addCsmiExpander(discovery, entity, nullptr, 1);
                }
                else
                {
                    Common::Log::printf(Common::Log::Discovery, "Phy %d: Unknown or not connected.", number);
                }
            }
            // Reached only after a successful phy read; the adapter path is parsed into fields
            // that each device path copies.
            filed =
                fileCsmiPhysicalDevices(SysModDeviceRecord::parse(adapterPath), discovery.m_records, devices);
        }
    }
    Common::Log::printf(Common::Log::Discovery, "DiscoverCSMIPhysicalDevices discovered %d devices",
                        static_cast<int>(filed.value_or(0)));
    // Closed on every path, including when the open failed.
    closeNode(node);
    return filed;
}

} // namespace Interface::SysMod
