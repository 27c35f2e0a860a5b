/*
 * Sets up the SEP firmware flash tests on a simulated machine: the built-in topology with more
 * enclosures and SEP models, firmware images built for a given product and revision, and a fixture
 * over the discovered tree. SetUp runs the base discovery, allows the flash operation,
 * re-enumerates and clears the command log, so each test sees only the commands it causes. Tests
 * reach devices through controller, adapter and sep, run the flash through flash, and read what
 * was sent through logged, writeBufferModes and controllerCommands. Image handles and temporary
 * files made during a test are recorded and removed in TearDown, before the base teardown runs.
 */
#pragma once

#include "discovery/EnclosureDiscovery.h"
#include "sysmod/LogCapture.h"

#include "catalogue/EnclosureCatalogue.h"
#include "common/ImageBufferRegistry.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "platform/Clock.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Topology.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace FlashTest
{

using Common::shared_ptr;
using Core::Device;
using Platform::Sim::CommandLogEntry;
using Platform::Sim::RequestKind;

// The built-in machine with more enclosures below raid1, one model each:
// the DE-24 family (0xEF mode, raw pieces; enc1), DM-1 (mode 7; enc2), DM-2
// (mode 0x0E), the DE-12 family (0xEF mode, S-record text, reset allowed
// after a flash error), the address-shift model and two enclosures of a
// model found again by model alone.
inline std::string flashTopology()
{
    // The new enclosures go under the first adapter of the built-in topology; the other adapters
    // stay as they are.
    nlohmann::json topology = nlohmann::json::parse(Platform::Sim::Topology::builtInJson());
    // Each enclosure has 12 bays, one port, a SEP with the given product and revision, and a
    // single drive in bay 1.
    const auto enclosure = [](const std::string& id, const std::string& product, const std::string& port,
                              const std::string& sepProduct, const std::string& revision)
    {
        return nlohmann::json{{"id", id},
                              {"product", product},
                              {"bays", 12},
                              {"ports", {port}},
                              {"sep", {{"product", sepProduct}, {"revision", revision}}},
                              {"drives", nlohmann::json::array({{{"bay", 1}}})}};
    };
    auto& enclosures = topology["adapters"][0]["enclosures"];
    enclosures.push_back(enclosure("raid1.enc3", "DM-2", "1E", "DM-2 SEP", "1.40"));
    enclosures.push_back(enclosure("raid1.enc4", "DE-12", "1E", "DE-12 SEP", "1.40"));
    enclosures.push_back(enclosure("raid1.enc5", "DT-1", "2E", "DT-5 SEP", "1.40"));
    // enc6 and enc7 carry the same SEP model on the same port, so a rule that matches by model
    // alone has two candidates to choose between.
    enclosures.push_back(enclosure("raid1.enc6", "DN-1", "2E", "DN-2 SEP", "1.40"));
    enclosures.push_back(enclosure("raid1.enc7", "DN-1", "2E", "DN-2 SEP", "1.40"));
    return topology.dump();
}

// A firmware image the SEP takes: header for its product, a payload.
inline std::vector<std::uint8_t> imageFor(const std::string& product, const std::string& revision,
                                          std::size_t payload = 9000)
{
    // The payload is i*13+5 truncated to 8 bits (i = 20 gives 265, stored as 9), so it is not a
    // uniform fill; build adds the product header.
    std::vector<std::uint8_t> bytes(payload);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    return Platform::Sim::FirmwareImage::build(product, revision, bytes);
}

inline std::vector<std::uint8_t> asSRecords(const std::vector<std::uint8_t>& image)
{
    // The S-record text is returned as its characters, one byte each, for models that take text
    // rather than raw pieces.
    const std::string text = Platform::Sim::FirmwareImage::toSRecords(image);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The discovered tree of the flash topology with the SEP firmware flash
// allowed on every type that serves it.
class SEPFlashTest : public DiscoveryTest::EnclosureDiscoveryTest
{
protected:
    // Tests that pass no topology of their own get the extended one.
    explicit SEPFlashTest(const std::string& topology = flashTopology())
        : DiscoveryTest::EnclosureDiscoveryTest(topology)
    {
    }

    void SetUp() override
    {
        DiscoveryTest::EnclosureDiscoveryTest::SetUp();
        for (const char* type : {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_HBA, ATTR_VALUE_TYPE_SEP})
        {
            Core::allowOperation(type, OPERATION_WRITE_FLASH_SEP_FIRMWARE);
        }
        // Re-enumerating after the operation is allowed is what makes it appear on the discovered
        // devices.
        reenumerate();
        // Clearing the log drops the commands sent during discovery.
        m_machine.machine().log().clear();
    }

    void TearDown() override
    {
        for (const std::string& handle : m_handles)
        {
            Common::ImageBufferRegistry::remove(handle);
        }
        for (const std::filesystem::path& file : m_files)
        {
            std::filesystem::remove(file);
        }
        DiscoveryTest::EnclosureDiscoveryTest::TearDown();
    }

    Platform::Sim::Machine& machine() { return m_machine.machine(); }

    shared_ptr<Device> controller() const { return deviceOfId(controllerId("raid1")); }
    shared_ptr<Device> adapter() const { return deviceOfId(controllerId("hba1")); }

    // The SEP device of a simulated SEP below raid1, or the one below hba1.
    shared_ptr<Device> sep(const std::string& target) const
    {
        // rfind(x, 0) == 0 is a prefix test; for an hba1 target the first SEP whose unique id
        // starts with "HBA:" is returned, or null when there is none.
        if (target.rfind("hba1", 0) == 0)
        {
            for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_SEP))
            {
                if (device->GetUniqueId().rfind("HBA:", 0) == 0)
                {
                    return device;
                }
            }
            return shared_ptr<Device>();
        }
        return deviceWithId(sepId("raid1", target));
    }

    shared_ptr<Device> deviceOfId(const std::string& id) const
    {
        // Looks at array controllers and HBAs only, and returns null when no unique id matches.
        for (const std::string type : {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_HBA})
        {
            for (const shared_ptr<Device>& device : devicesOfType(type))
            {
                if (device->GetUniqueId() == id)
                {
                    return device;
                }
            }
        }
        return shared_ptr<Device>();
    }

    std::string registerImage(std::vector<std::uint8_t> bytes)
    {
        // The handle is kept so that TearDown can remove the buffer from the registry.
        m_handles.push_back(Common::ImageBufferRegistry::add(std::move(bytes)));
        return m_handles.back();
    }

    std::string writeFile(const std::vector<std::uint8_t>& bytes)
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised test names contain '/', which would otherwise act as a directory separator
        // in the file name.
        std::replace(name.begin(), name.end(), '/', '-');
        // The index is taken before the push, so a test's files are numbered 0, 1 and so on and
        // never overwrite each other.
        m_files.push_back(std::filesystem::temp_directory_path() /
                          ("ef-sep-image-" + std::to_string(m_files.size()) + "-" + name));
        std::ofstream out(m_files.back(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return m_files.back().string();
    }

    // Performs the flash on the device with the arguments (name, text).
    Core::OperationReturn flash(const shared_ptr<Device>& device,
                                const std::vector<std::pair<std::string, std::string>>& arguments)
    {
        const shared_ptr<Core::DeviceOperation> operation =
            device->getOperation(OPERATION_WRITE_FLASH_SEP_FIRMWARE);
        // When the operation is not offered, the failure is recorded with the unavailable reason
        // and a not-reachable status is returned instead of a null dereference.
        if (!operation)
        {
            const shared_ptr<Core::AttributeSource> reason =
                device->GetUnavailableOperation(OPERATION_WRITE_FLASH_SEP_FIRMWARE);
            ADD_FAILURE() << "the flash is not offered on " << device->GetUniqueId() << ": "
                          << (reason ? reason->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON)
                                     : std::string());
            return Core::OperationReturn(ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
        }
        for (const auto& [name, value] : arguments)
        {
            operation->setArgument(name, Core::AttributeValue(value));
        }
        return device->PerformOperation(operation);
    }

    // The log entries of one kind for one device (all devices when empty).
    std::vector<CommandLogEntry> logged(RequestKind kind, const std::string& device = std::string()) const
    {
        return m_machine.machine().log().entries(kind, device);
    }

    // WRITE BUFFER modes sent to the SEP, in order.
    std::vector<int> writeBufferModes(const std::string& sepTarget) const
    {
        // WRITE BUFFER is opcode 0x3B and its mode is the low five bits of byte 1; for example,
        // byte 1 of 0x0F gives 15, and an empty command is skipped.
        std::vector<int> modes;
        for (const CommandLogEntry& entry : logged(RequestKind::Scsi, sepTarget))
        {
            if (!entry.command.empty() && entry.command[0] == 0x3B)
            {
                modes.push_back(entry.command[1] & 0x1F);
            }
        }
        return modes;
    }

    // The controller commands of one opcode sent to raid1, as log sequence
    // numbers.
    std::vector<std::uint64_t> controllerCommands(std::uint8_t opcode) const
    {
        // Matches SCSI commands with opcode 0x26 or 0x27, then BMIC entries, by byte 6; the size
        // check guards that read, and the SCSI matches come before the BMIC ones instead of being
        // merged by sequence number.
        std::vector<std::uint64_t> sequences;
        for (const CommandLogEntry& entry : logged(RequestKind::Scsi, "raid1"))
        {
            if (entry.command.size() > 6 && (entry.command[0] == 0x26 || entry.command[0] == 0x27) &&
                entry.command[6] == opcode)
            {
                sequences.push_back(entry.sequence);
            }
        }
        for (const CommandLogEntry& entry : logged(RequestKind::Bmic, "raid1"))
        {
            if (entry.command.size() > 6 && entry.command[6] == opcode)
            {
                sequences.push_back(entry.sequence);
            }
        }
        return sequences;
    }

    // Buffers and files to remove in TearDown.
    std::vector<std::string> m_handles;
    std::vector<std::filesystem::path> m_files;
};

} // namespace FlashTest
