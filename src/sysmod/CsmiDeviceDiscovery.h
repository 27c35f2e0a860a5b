#pragma once

#include "sysmod/CSMIPhysicalDeviceInfo.h"
#include "sysmod/CsmiRequests.h"
#include "sysmod/DeviceNode.h"
#include "sysmod/PhysicalDeviceAddressMap.h"
#include "sysmod/SysModDeviceRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Interface::SysMod
{

// Physical devices behind a CSMI host bus adapter: the adapter's phy
// information, SMP REPORT GENERAL and DISCOVER of the expanders found on its
// phys (and on theirs), SSP INQUIRY of the end devices.

// Deepest expander cascade that is followed; an expander further down is
// neither recorded nor asked for its phys.
constexpr unsigned MaxExpanderCascade = 16;
// Most phys of one expander that are asked for; a larger count reported is
// cut to it.
constexpr unsigned MaxExpanderPhys = 128;
// What the walk behind one adapter may spend in all: expanders recorded and
// requests sent (SMP and INQUIRY). Expanders that keep naming new addresses
// end here rather than keep the walk going for hours.
constexpr unsigned MaxWalkExpanders = 256;
constexpr unsigned MaxWalkRequests = 8192;

// What a phy shows: its own identity (the adapter phy through which it is
// reached, its port) and the device attached to it.
struct CsmiPhyEntity
{
    std::array<std::uint8_t, 8> m_identifySasAddress{};
    std::uint8_t m_identifyPhy = 0;
    std::uint8_t m_port = 0;
    std::uint8_t m_attachedDeviceType = 0;
    std::uint8_t m_attachedProtocols = 0; // 0x01 SATA, 0x02 SMP, 0x04 STP, 0x08 SSP
    std::array<std::uint8_t, 8> m_attachedSasAddress{};

    // Entity `index` of a CSMI phy information answer.
    static CsmiPhyEntity fromPhyInfo(std::span<const std::uint8_t> buffer, std::size_t index);
};

// One CSMI discovery in progress: the adapter's open node, the probe context
// whose low-level error the steps report, and the devices recorded so far
// (which also stop the walk where it has been before).
struct CsmiDiscovery
{
    explicit CsmiDiscovery(const DeviceNode& node) : m_node(node) {}

    const DeviceNode& m_node;
    CsmiProbeContext m_probe;
    Core::SysMod::CSMIPhysicalDeviceMap m_records;
    // The walk's budget; once either runs out (logged once) nothing more is
    // sent or recorded.
    unsigned m_expandersLeft = MaxWalkExpanders;
    unsigned m_requestsLeft = MaxWalkRequests;
    bool m_budgetSpent = false;
};

// The number of device paths filed into `devices` (emptied first); none
// when the adapter's node did not open or its phy information could not be
// read (`devices` stays empty).
std::optional<unsigned> DiscoverCSMIPhysicalDevices(const std::string& adapterPath, ChildAddressMap& devices);

// SSP INQUIRY (116 bytes) to the device attached to the entity. True when
// the request reached the device; `received` is the number of bytes of
// `data` the device filled.
bool csmiInquiry(CsmiDiscovery& discovery, const CsmiPhyEntity& entity, std::span<std::uint8_t, 116> data,
                 std::size_t& received);
// SMP REPORT GENERAL to the expander attached to the entity; the number of
// phys it reports.
bool smpReportGeneral(CsmiDiscovery& discovery, const CsmiPhyEntity& expander, std::uint8_t& phyCount);
// SMP DISCOVER of one phy of the expander attached to the entity, and the
// device found there added (an expander with its phys).
void smpDiscoverPhy(CsmiDiscovery& discovery, const CsmiPhyEntity& expander, std::uint8_t phy,
                    unsigned cascade);
// Records the end device attached to the entity when INQUIRY shows a disk
// or an enclosure services device. `parent` is the expander it hangs on
// (null: the adapter).
void addCsmiEndDevice(CsmiDiscovery& discovery, const CsmiPhyEntity& entity,
                      const Core::SysMod::CSMIPhysicalDeviceInfo* parent);
// Records the expander attached to the entity and walks its phys, unless it
// is recorded already or `cascade` (1 for an expander on the adapter) is
// deeper than MaxExpanderCascade.
void addCsmiExpander(CsmiDiscovery& discovery, const CsmiPhyEntity& entity,
                     const Core::SysMod::CSMIPhysicalDeviceInfo* parent, unsigned cascade);

// Files the recorded devices, in ascending SAS address order, as device
// paths of the adapter: expanders, SEPs, tape drives and disks; records of
// any other kind are left out. The number filed.
unsigned fileCsmiPhysicalDevices(const SysModDeviceRecord::Fields& adapter,
                                 const Core::SysMod::CSMIPhysicalDeviceMap& records,
                                 ChildAddressMap& devices);

} // namespace Interface::SysMod
