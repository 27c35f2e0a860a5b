#pragma once

// An engine over a scripted machine (FlashWorld): discovery, the flash run on
// its thread and the wrap-up, with the clock a thousand times faster so that
// the mandated waits cost microseconds. The host's wait for the run is
// lifted: these tests judge what a run does, and the host's hour (3.6 s of
// wall time at this scale) would pass whether or not the run's thread gets
// the processor meanwhile. A test of a run that outlives the wait sets it
// back (m_flashRunWaitMs).

#include "EngineFixture.h"
#include "FlashWorld.h"

#include "platform/Clock.h"
#include "platform/Process.h"

#include <limits>
#include <memory>

namespace EngineTest
{

class FlashRunFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_scale = Platform::Clock::timeScale();
        // The three minutes a flash waits for its SEPs last 180 ms.
        Platform::Clock::setTimeScale(1000);
        m_flashRunWaitMs = std::numeric_limits<std::uint32_t>::max();
        m_programPath = Platform::Process::hostProgramPath();
        Platform::Process::setHostProgramPath((m_folder / "setup.exe").string());
        m_image = (m_folder / "rom.bin").string();
        writeFile(m_image, std::string(4096, 'R'));
        m_world.setImageRevision("2.00");
        m_operations = std::make_unique<WorldOperations>(m_world);
    }

    void TearDown() override
    {
        m_engine.reset();
        m_operations.reset();
        Platform::Process::setHostProgramPath(m_programPath);
        Platform::Clock::setTimeScale(m_scale);
        EngineFixture::TearDown();
    }

    // The flash options for version 2.00 of the DE models, and more.
    std::vector<std::string> flashOptions(std::vector<std::string> more = {}) const
    {
        std::vector<std::string> options{"-i", m_image, "-t", "DE", "-v", "2.00", "-F"};
        options.insert(options.end(), more.begin(), more.end());
        return options;
    }

    // An array controller in the slot.
    std::string array(const std::string& slot, std::map<std::string, std::string> more = {})
    {
        std::map<std::string, std::string> attributes{{ATTR_NAME_SLOT, slot},
                                                      {ATTR_NAME_MARKETING_NAME, "SR-9300"},
                                                      {ATTR_NAME_FIRMWARE_VERSION, "5.10"}};
        for (auto& [name, value] : more)
        {
            attributes[name] = value;
        }
        return m_world.controller(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, attributes);
    }
    std::string enclosure(const std::string& controller, const std::string& port, const std::string& box,
                          const std::string& product = "DE-24")
    {
        return m_world.enclosure(
            controller, {{ATTR_NAME_PRODUCT_ID, product}, {ATTR_NAME_PORT, port}, {ATTR_NAME_BOX, box}});
    }
    // A SEP reached through its enclosure's port and box, or through the
    // active path given.
    std::string sep(const std::string& enclosure, const std::string& product, const std::string& revision,
                    const std::string& port, const std::string& box, const std::string& activePort = "",
                    const std::string& activeBox = "")
    {
        return m_world.sep(enclosure, product, revision,
                           {{ATTR_NAME_PORT, port},
                            {ATTR_NAME_BOX, box},
                            {ATTR_NAME_ACTIVE_PATH_PORT, activePort.empty() ? port : activePort},
                            {ATTR_NAME_ACTIVE_PATH_BOX, activeBox.empty() ? box : activeBox}});
    }

    // The console lines, without the printer's time prefix.
    bool printed(const std::string& line) const { return console().find(line) != std::string::npos; }

    FlashWorld m_world;
    std::string m_image;

private:
    double m_scale = 1;
    std::string m_programPath;
    std::unique_ptr<WorldOperations> m_operations;
};

} // namespace EngineTest
