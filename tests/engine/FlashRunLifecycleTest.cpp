// The discovery pass run once, the image handed to the flash by handle, a
// flash run that outlives the host's wait, and the discovery file after the
// critical-firmware gate.

#include "FlashRunFixture.h"

#include "common/ImageBufferRegistry.h"
#include "support/Eventually.h"
#include "xml/CZyrXMLReader.h"

#include <atomic>

using namespace EngineTest;

namespace
{

class FlashRunLifecycleTest : public FlashRunFixture
{
protected:
    // One controller with a DE-12 SEP (SEP:3) and a DE-24 SEP (SEP:5).
    void twoProducts()
    {
        const std::string controller = array("1");
        sep(enclosure(controller, "1E", "1", "DE-12"), "DE-12 SEP", "1.00", "1E", "1");
        sep(enclosure(controller, "2E", "2"), "DE-24 SEP", "1.00", "2E", "2");
    }
};

TEST_F(FlashRunLifecycleTest, FlashGetsTheImageByHandleAndItsFlags)
{
    twoProducts();
    EXPECT_EQ(run(flashOptions()), 0);
    const std::vector<std::string> arguments = m_world.lastFlashArguments();
    ASSERT_EQ(arguments.size(), 6u);
    EXPECT_EQ(arguments[0], std::string(ATTR_NAME_UNIQUE_ID) + "=MR:0,AC:1,SE:4,SEP:5");
    EXPECT_EQ(arguments[1], std::string(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE) + "=0");
    EXPECT_EQ(arguments[2], std::string(ATTR_NAME_FLASH_TYPE) + "=" + ATTR_VALUE_FLASH_TYPE_PARALLEL);
    const std::string handlePrefix = std::string(ATTR_NAME_BUFFER_ADDRESS) + "=";
    ASSERT_EQ(arguments[3].compare(0, handlePrefix.size(), handlePrefix), 0);
    EXPECT_EQ(arguments[4], std::string(ATTR_NAME_BUFFER_SIZE) + "=4096");
    EXPECT_EQ(arguments[5], std::string(ATTR_NAME_RESET_SEP) + "=" + ATTR_VALUE_RESET_SEP_FALSE);
    // The image is the library's no longer once the run is over.
    EXPECT_FALSE(Common::ImageBufferRegistry::find(arguments[3].substr(handlePrefix.size())));
    EXPECT_EQ(engine().m_sepsFlashed, 2);
    EXPECT_EQ(m_world.revisionOf("SEP:3"), "2.00");
}

TEST_F(FlashRunLifecycleTest, DiscoveryRunsOnce)
{
    twoProducts();
    TavFlash& flash = parsedEngine(flashOptions({"-q"}));
    flash.discover();
    const std::string first = console();
    ASSERT_EQ(flash.m_status, 0);
    flash.discover();
    flash.flash();
    EXPECT_EQ(console(), first);
    EXPECT_TRUE(m_world.trace().empty());
}

TEST_F(FlashRunLifecycleTest, UnreadableImageEndsDiscovery)
{
    twoProducts();
    TavFlash& flash = parsedEngine({"-i", (m_folder / "missing.bin").string(), "-t", "DE", "-v", "2.00"});
    testing::internal::CaptureStdout();
    flash.flash();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(flash.m_status, 8);
    EXPECT_FALSE(flash.m_root);
    EXPECT_EQ(flash.wrapUp(), 8);
    EXPECT_TRUE(printed("Discovery error.\n"));
}

TEST_F(FlashRunLifecycleTest, ReportWithoutImageReadsNone)
{
    twoProducts();
    EXPECT_EQ(run({"-q", "-t", "DE", "-v", "2.00"}), 0);
    EXPECT_TRUE(printed("Device has lower firmware version.\n"));
    EXPECT_FALSE(printed("ROM is "));
}

// The flash of the first product id is held until the engine is asked to
// stop: the host's hour of waiting (3.6 s of wall time) runs out first.
// Only a wrap-up or the engine's end asks the run to stop, and they come
// once the run is seen inside that flash, however long its thread waited
// for the processor.
class OutlivedRunTest : public FlashRunLifecycleTest
{
protected:
    void holdFirstFlash()
    {
        m_flashRunWaitMs = TavFlash::FlashRunWaitMs;
        twoProducts();
        TavFlash& flash = parsedEngine(flashOptions());
        m_world.holdFlashUntil(
            [this, &flash]
            {
                m_flashHeld = true;
                return flash.stopRequested();
            });
        testing::internal::CaptureStdout();
        flash.flash();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(TestSupport::eventually([this] { return m_flashHeld.load(); }))
            << "the run never came to its first flash";
    }

private:
    std::atomic<bool> m_flashHeld{false};
};

TEST_F(OutlivedRunTest, WrapUpStopsTheRunAfterTheFlashInProgress)
{
    holdFirstFlash();
    testing::internal::CaptureStdout();
    const int code = engine().wrapUp();
    testing::internal::GetCapturedStdout();
    // The first product id was flashed whole (its SEP restarted and
    // background activity resumed); the second was not started.
    EXPECT_EQ(m_world.trace(),
              (std::vector<std::string>{"flash AC:1 SEP:3", "pause AC:1", "reset SEP:3", "resume AC:1"}));
    EXPECT_EQ(code, 14);
    EXPECT_EQ(engine().m_summary,
              "\nSR-9300 in slot: 1\n\t Device: DE-12 SEP - SEPs Flash Successful.\n"
              "\t Device: DE-24 SEP - SEPs not flashed: the flash run was stopped.\n"
              "\t - Flash completed Partially.\n"
              "\t - The flash run outlived the wait and was stopped after the flash in progress.\n");
    EXPECT_EQ(engine().m_sepsFlashed, 1);
    EXPECT_EQ(engine().m_sepsFailed, 1);
}

TEST_F(OutlivedRunTest, EngineOutlivesItsRun)
{
    holdFirstFlash();
    // Destroying the engine stops the run the same way and waits for it.
    m_engine.reset();
    const std::vector<std::string> trace = m_world.trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "resume AC:1");
}

TEST_F(FlashRunLifecycleTest, CriticalGateLeavesWholeDiscoveryFile)
{
    const std::string first =
        array("1", {{ATTR_NAME_CONTROLLER_NAME, "Birch"}, {ATTR_NAME_FIRMWARE_VERSION, "4.5"}});
    sep(enclosure(first, "1E", "1"), "DE-24 SEP", "1.00", "1E", "1");
    const std::string second =
        array("2", {{ATTR_NAME_CONTROLLER_NAME, "CEDAR"}, {ATTR_NAME_FIRMWARE_VERSION, "3"}});
    sep(enclosure(second, "1E", "1"), "DE-24 SEP", "1.00", "1E", "1");
    const std::string file = (m_folder / "discovery.xml").string();
    EXPECT_EQ(run({"-d", file, "-t", "DE", "-v", "2.00"}), 8);
    EXPECT_TRUE(engine().m_criticalUpdate);
    EXPECT_EQ(engine().m_criticalControllers, "\r\nSR72 in slot 1 is found with Firmware version 4.5\n,"
                                              "\r\nSR73 in slot 2 is found with Firmware version 3\n");
    EXPECT_TRUE(printed("ZKE Storage Enclosure ROM Flash: Completed discovery with return code 8: "));
    CZyrXMLReader reader;
    EXPECT_EQ(reader.loadFile(file), 0) << reader.getError();
    EXPECT_FALSE(printed("Inspecting Controller"));
}

TEST_F(FlashRunLifecycleTest, CriticalLevelItselfPasses)
{
    const std::string controller =
        array("1", {{ATTR_NAME_CONTROLLER_NAME, "ALDER"}, {ATTR_NAME_FIRMWARE_VERSION, "4.66"}});
    sep(enclosure(controller, "1E", "1"), "DE-24 SEP", "1.00", "1E", "1");
    EXPECT_EQ(run(flashOptions({"-q"})), 0);
    EXPECT_FALSE(engine().m_criticalUpdate);
    EXPECT_TRUE(printed("Inspecting Controller : SR71 in slot 1\n"));
}

} // namespace

namespace
{

class SasSwitchTest : public FlashRunLifecycleTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SasSwitchTest, AdviceOnlyForTheSwitchAlone)
{
    const bool alone = GetParam();
    sep(enclosure(array("1"), "1E", "1", "SW-6G"), "SW-6G SAS SWITCH", "1.00", "1E", "1");
    std::vector<std::string> options{"-i", m_image, "-t", "SW-6G SAS SWITCH", "-v", "2.00"};
    if (!alone)
    {
        options.insert(options.end(), {"-t", "DE"});
    }
    EXPECT_EQ(run(options), 0);
    EXPECT_EQ(printed("It is necessary to reset your SAS switch for the new firmware to take effect.\n"),
              alone);
    // Only the first wrap-up speaks.
    const std::string text = console();
    EXPECT_EQ(engine().wrapUp(), 0);
    EXPECT_EQ(console(), text);
}

INSTANTIATE_TEST_SUITE_P(Tags, SasSwitchTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SwitchAlone" : "WithOtherTag"; });

} // namespace
