#pragma once

// A RAID controller of a simulated machine for the tests of the
// controller-side flashes: its topology, the images handed to it and what
// it was sent.

#include "FlashTestSupport.h"

#include "common/ImageBufferRegistry.h"
#include "core/OperationRegistration.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Topology.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ControllerFlashTest
{

using AroundFlashTest::Arguments;
using Common::shared_ptr;
using Core::Device;

// The built-in machine's topology, changed by the function.
inline std::string builtInWith(const std::function<void(nlohmann::json&)>& change)
{
    nlohmann::json machine = nlohmann::json::parse(Platform::Sim::Topology::builtInJson());
    change(machine);
    return machine.dump();
}

// Allows the operation on the device type by name, as a client does before
// it discovers the machine (every operation registered first).
inline void allowByName(const char* type, const char* operation)
{
    DiscoveryTest::registerDiscovery();
    Core::allowOperation(type, operation);
}

// The capability outline (AroundFlashTest::outline) of the operation the
// device offers by that name; "<not offered>" when it offers none.
inline std::string offeredCapability(const shared_ptr<Device>& device, const char* operation)
{
    const shared_ptr<Core::DeviceOperation> offered = device->getOperation(operation);
    if (!offered)
    {
        return "<not offered>";
    }
    std::string text;
    AroundFlashTest::outline(*offered->capability(device), 0, text);
    return text;
}

// One controller command as it went out.
struct SentBmic
{
    std::uint8_t opcode = 0;
    bool write = false;
    std::uint32_t index = 0;
    std::uint16_t length = 0;
    std::uint8_t extension = 0;
    std::vector<std::uint8_t> data;
};

// A pattern image of the length; `seed` tells images of one length apart.
inline std::vector<std::uint8_t> patternImage(std::size_t length, unsigned seed = 0)
{
    std::vector<std::uint8_t> image(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        image[i] = static_cast<std::uint8_t>((i * 7 + i / 251 + seed) & 0xFF);
    }
    return image;
}

// The simulated machine (the built-in one, or the topology given) after one
// re-enumeration, with an empty command log; images registered and files
// written by a test are removed at its end.
class ControllerFlashFixture : public DiscoveryTest::EnclosureDiscoveryTest
{
protected:
    ControllerFlashFixture() = default;
    explicit ControllerFlashFixture(const std::string& topology) : EnclosureDiscoveryTest(topology) {}

    void SetUp() override
    {
        EnclosureDiscoveryTest::SetUp();
        reenumerate();
        machine().log().clear();
    }

    void TearDown() override
    {
        for (const std::string& handle : m_handles)
        {
            Common::ImageBufferRegistry::remove(handle);
        }
        for (const std::filesystem::path& file : m_files)
        {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
        EnclosureDiscoveryTest::TearDown();
    }

    Platform::Sim::Machine& machine() const { return m_machine.machine(); }
    const Platform::Sim::Adapter& adapter() const { return m_machine.adapter("raid1"); }
    shared_ptr<Device> controller() const { return controllerOf("raid1"); }

    std::string registerImage(std::vector<std::uint8_t> bytes)
    {
        m_handles.push_back(Common::ImageBufferRegistry::add(std::move(bytes)));
        return m_handles.back();
    }

    // A path in the temporary folder for this test, removed at its end.
    std::string temporaryPath(const std::string& what)
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_files.push_back(std::filesystem::temp_directory_path() / ("ef-controller-" + what + "-" + name));
        return m_files.back().string();
    }

    std::string writeFile(const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = temporaryPath("image-" + std::to_string(m_files.size()));
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::vector<std::uint8_t> readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>());
    }

    // The controller commands the controller was sent, in order.
    std::vector<SentBmic> sentBmic() const
    {
        std::vector<SentBmic> sent;
        for (const Platform::Sim::CommandLogEntry& entry :
             machine().log().entries(Platform::Sim::RequestKind::Bmic, "raid1"))
        {
            const std::vector<std::uint8_t>& cdb = entry.command;
            if (cdb.size() < 10 || (cdb[0] != 0x26 && cdb[0] != 0x27))
            {
                continue;
            }
            SentBmic command;
            command.opcode = cdb[6];
            command.write = cdb[0] == 0x27;
            command.index = std::uint32_t{cdb[2]} << 24 | std::uint32_t{cdb[3]} << 16 |
                            std::uint32_t{cdb[4]} << 8 | cdb[5];
            command.length = static_cast<std::uint16_t>(cdb[7] << 8 | cdb[8]);
            command.extension = cdb[9];
            command.data = entry.dataOut;
            sent.push_back(std::move(command));
        }
        return sent;
    }

    std::vector<int> sentOpcodes() const
    {
        std::vector<int> opcodes;
        for (const SentBmic& command : sentBmic())
        {
            opcodes.push_back(command.opcode);
        }
        return opcodes;
    }

private:
    std::vector<std::string> m_handles;
    std::vector<std::filesystem::path> m_files;
};

} // namespace ControllerFlashTest
