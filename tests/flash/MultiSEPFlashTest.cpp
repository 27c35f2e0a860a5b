// The SEP firmware flash below an array controller: several SEPs, serially
// or in parallel batches, with their failures reported together.
#include "SEPFlash.h"

#include "operations/write/FlashProductTable.h"
#include "operations/write/WriteFlashSEPFirmware.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/sim/Fault.h"
#include "platform/sim/SepFirmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using Platform::Sim::CommandLogEntry;
using Platform::Sim::RequestKind;

constexpr int SepCount = 7;

// Seven enclosures of one model below raid1 (a model flashed in the
// deferred-then-activate mode, raw pieces), and the built-in host bus
// adapter.
std::string sevenEnclosures()
{
    nlohmann::json topology = nlohmann::json::parse(Platform::Sim::Topology::builtInJson());
    auto& enclosures = topology["adapters"][0]["enclosures"];
    enclosures = nlohmann::json::array();
    for (int i = 1; i <= SepCount; ++i)
    {
        enclosures.push_back({{"id", "raid1.enc" + std::to_string(i)},
                              {"product", "DE-24"},
                              {"bays", 4},
                              {"ports", {i % 2 == 0 ? "2E" : "1E"}},
                              {"sep", {{"product", "DE-24 SEP"}, {"revision", "2.10"}}},
                              {"drives", nlohmann::json::array({{{"bay", 1}}})}});
    }
    return topology.dump();
}

std::string sepTarget(int i)
{
    return "raid1.enc" + std::to_string(i) + ".sepA";
}

class MultiSEPFlash : public DiscoveryTest::EnclosureDiscoveryTest
{
protected:
    MultiSEPFlash() : DiscoveryTest::EnclosureDiscoveryTest(sevenEnclosures()) {}

    void SetUp() override
    {
        EnclosureDiscoveryTest::SetUp();
        reenumerate();
        m_machine.machine().log().clear();
        m_image = FlashTest::imageFor("DE-24 SEP", "3.00", 20000);
        m_handle = Common::ImageBufferRegistry::add(m_image);
    }
    void TearDown() override
    {
        Common::ImageBufferRegistry::remove(m_handle);
        EnclosureDiscoveryTest::TearDown();
    }

    Platform::Sim::Machine& machine() { return m_machine.machine(); }

    shared_ptr<Device> controller() const
    {
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        {
            if (device->GetUniqueId() == controllerId("raid1"))
            {
                return device;
            }
        }
        return shared_ptr<Device>();
    }

    // Flashes every SEP, selected by unique id, with the extra arguments.
    Core::OperationReturn flashAll(const std::vector<std::pair<std::string, std::string>>& extra)
    {
        shared_ptr<Core::DeviceOperation> operation(new Operations::WriteFlashSEPFirmware());
        operation->setArgument(ATTR_NAME_BUFFER_ADDRESS, m_handle);
        operation->setArgument(ATTR_NAME_BUFFER_SIZE, std::to_string(m_image.size()));
        for (int i = 1; i <= SepCount; ++i)
        {
            operation->setArgument(ATTR_NAME_UNIQUE_ID, sepId("raid1", sepTarget(i)));
        }
        for (const auto& [name, value] : extra)
        {
            operation->setArgument(name, value);
        }
        return controller()->PerformOperation(operation);
    }

    // Per SEP, the log sequence numbers of its first and last WRITE BUFFER.
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> downloadSpans() const
    {
        std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> spans;
        for (const auto& entry : m_machine.machine().log().entries(RequestKind::Scsi))
        {
            if (entry.command.empty() || entry.command[0] != 0x3B || entry.command[1] == 0x0F)
            {
                continue;
            }
            auto [it, added] = spans.emplace(entry.device, std::make_pair(entry.sequence, entry.sequence));
            it->second.second = std::max(it->second.second, entry.sequence);
        }
        return spans;
    }

    // The unique ids the failures of a result list.
    static std::vector<std::string> failedIds(const Core::OperationReturn& result)
    {
        std::vector<std::string> ids;
        if (result.hasAttribute(ATTR_NAME_OPERATION_RETURN_LIST))
        {
            for (const Core::OperationReturn& failure :
                 result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList())
            {
                ids.push_back(failure.getAttributeString(ATTR_NAME_UNIQUE_ID));
            }
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::vector<std::string> allSepIds() const
    {
        std::vector<std::string> ids;
        for (int i = 1; i <= SepCount; ++i)
        {
            ids.push_back(sepId("raid1", sepTarget(i)));
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void expectEveryImageReceived()
    {
        for (int i = 1; i <= SepCount; ++i)
        {
            EXPECT_EQ(machine().sepFirmware().receivedImage(sepTarget(i)), m_image) << sepTarget(i);
        }
    }

    std::vector<std::uint8_t> m_image;
    std::string m_handle;
};

TEST_F(MultiSEPFlash, SevenSepsInBatchesOfThreeRunThreeAtATimeAndEachBatchEndsBeforeTheNext)
{
    // The host holds each worker at its start until three are held (the
    // seventh alone): a run that starts the three workers of a batch before
    // it waits for any of them has them alive at once, let go together,
    // however late each gets the processor. A run that waited for a worker
    // before starting the next would have its first worker let go alone
    // when the bound passes (a guard against a hang, not a measure: a day of
    // virtual time, 86 s of wall time at the machine's scale), and nothing
    // held after it.
    struct EndHold
    {
        ~EndHold() { Platform::Process::holdThreadStarts(0, 0, {}); }
    } endHold;
    Platform::Process::holdThreadStarts(SepCount, 3, std::chrono::hours(24));
    const Core::OperationReturn result = flashAll({{ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL},
                                                   {ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, "3"},
                                                   {ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}});
    EXPECT_EQ(Platform::Process::threadStartGroups(), (std::vector<unsigned>{3, 3, 1}))
        << "the workers of a batch are alive at once";
    ASSERT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_SUCCESS);
    expectEveryImageReceived();

    // The downloads in the order they started: batches of 3, 3 and 1, each
    // begun after the one before it ended.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    for (const auto& [device, span] : downloadSpans())
    {
        spans.push_back(span);
    }
    ASSERT_EQ(spans.size(), static_cast<std::size_t>(SepCount));
    std::sort(spans.begin(), spans.end());
    const auto lastOf = [&](std::size_t from, std::size_t to)
    {
        std::uint64_t last = 0;
        for (std::size_t i = from; i < to; ++i)
        {
            last = std::max(last, spans[i].second);
        }
        return last;
    };
    EXPECT_GT(spans[3].first, lastOf(0, 3)) << "the 4th starts after the first batch joined";
    EXPECT_GT(spans[6].first, lastOf(3, 6)) << "the 7th starts after the second batch joined";
    // Below a controller the run pauses and resumes once, each worker pauses
    // nothing of its own.
    std::size_t pauses = 0;
    std::size_t resumes = 0;
    for (const auto& entry : machine().log().entries(RequestKind::Bmic))
    {
        pauses += entry.command.at(6) == 0x98 ? 1 : 0;
        resumes += entry.command.at(6) == 0x99 ? 1 : 0;
    }
    EXPECT_EQ(pauses, 1u);
    EXPECT_EQ(resumes, 1u);
}

TEST_F(MultiSEPFlash, ASepThatRefusesItsImageIsListedWhileTheOthersComplete)
{
    machine().sepFirmware().refuseCommand(sepTarget(4), 2);
    const Core::OperationReturn result = flashAll({{ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL},
                                                   {ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, "3"}});
    ASSERT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    const Common::list<Core::OperationReturn> failures =
        result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList();
    ASSERT_EQ(failures.size(), 1u);
    const Core::OperationReturn& failure = failures.front();
    EXPECT_EQ(failure.getAttributeString(ATTR_NAME_UNIQUE_ID), sepId("raid1", sepTarget(4)));
    EXPECT_EQ(failure.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    EXPECT_EQ(failure.getAttributeString(ATTR_NAME_SCSI_ASC), "44");
    EXPECT_TRUE(failure.hasAttribute(ATTR_NAME_ADDITIONAL_STATUS));
    for (int i = 1; i <= SepCount; ++i)
    {
        if (i != 4)
        {
            EXPECT_EQ(machine().sepFirmware().receivedImage(sepTarget(i)), m_image) << sepTarget(i);
            EXPECT_EQ(machine().revision(m_machine.target(sepTarget(i))), "3.00") << "activated by its reset";
        }
    }
    EXPECT_EQ(machine().revision(m_machine.target(sepTarget(4))), "2.10");
}

TEST_F(MultiSEPFlash, SerialAndParallelRunsLeaveEveryImageByteForByte)
{
    ASSERT_TRUE(flashAll({{ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}}).isSuccess());
    expectEveryImageReceived();
    m_image = FlashTest::imageFor("DE-24 SEP", "3.10", 30000);
    Common::ImageBufferRegistry::remove(m_handle);
    m_handle = Common::ImageBufferRegistry::add(m_image);
    ASSERT_TRUE(flashAll({{ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL},
                          {ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, "0"},
                          {ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}})
                    .isSuccess());
    expectEveryImageReceived();
}

// A serial run resets each SEP by its own download: a SEP after one that
// failed is still reset (its model allows no reset after a flash error).
TEST_F(MultiSEPFlash, ASerialRunResetsEachSepByItsOwnResult)
{
    machine().sepFirmware().refuseCommand(sepTarget(1), 1);
    const Core::OperationReturn result = flashAll({});
    ASSERT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    EXPECT_EQ(result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList().size(), 1u);
    EXPECT_EQ(machine().sepFirmware().restarts(sepTarget(1)), 0u);
    for (int i = 2; i <= SepCount; ++i)
    {
        EXPECT_EQ(machine().sepFirmware().restarts(sepTarget(i)), 1u) << sepTarget(i);
        EXPECT_EQ(machine().revision(m_machine.target(sepTarget(i))), "3.00") << sepTarget(i);
    }
}

// Below a host bus adapter a deferred-activation worker pauses its SEP's
// activity; without a reset the run resumes it.
TEST_F(MultiSEPFlash, AParallelRunWithoutResetsResumesWhatItsWorkersPaused)
{
    const std::string target = "hba1.enc1.sepA";
    const std::vector<std::uint8_t> text =
        FlashTest::asSRecords(FlashTest::imageFor(m_machine.target(target).product, "3.00"));
    const std::string handle = Common::ImageBufferRegistry::add(text);
    shared_ptr<Core::DeviceOperation> operation(new Operations::WriteFlashSEPFirmware());
    operation->setArgument(ATTR_NAME_BUFFER_ADDRESS, handle);
    operation->setArgument(ATTR_NAME_BUFFER_SIZE, std::to_string(text.size()));
    operation->setArgument(
        ATTR_NAME_UNIQUE_ID,
        controllerId("hba1") +
            ",S:" + Platform::Sim::addressToHex(m_machine.target(target).paths.front().sasAddress));
    operation->setArgument(ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL);
    operation->setArgument(ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE);
    shared_ptr<Device> adapter;
    for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_HBA))
    {
        adapter = device->GetUniqueId() == controllerId("hba1") ? device : adapter;
    }
    ASSERT_TRUE(adapter);
    const Core::OperationReturn result = adapter->PerformOperation(operation);
    Common::ImageBufferRegistry::remove(handle);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_SUCCESS);
    std::vector<std::string> controls;
    for (const auto& entry : machine().log().entries(RequestKind::Activity))
    {
        controls.push_back(entry.transport);
    }
    EXPECT_EQ(controls, (std::vector<std::string>{"CSMISAS 37", "CSMISAS 38"}));
    EXPECT_FALSE(machine().backgroundActivityPaused(m_machine.target(target)));
    EXPECT_EQ(machine().sepFirmware().restarts(target), 0u);
}

// SEPs that take their image and their reset but are never found again have
// failed, each listed by its unique id, in a serial and in a parallel run.
TEST_F(MultiSEPFlash, SepsNeverFoundAfterTheirResetAreListedAsFailures)
{
    const double scale = Platform::Clock::timeScale();
    Platform::Clock::setTimeScale(0);
    machine().sepFirmware().setRestartTime(std::chrono::hours(10));
    for (const char* type : {ATTR_VALUE_FLASH_TYPE_SERIAL, ATTR_VALUE_FLASH_TYPE_PARALLEL})
    {
        SCOPED_TRACE(type);
        const Core::OperationReturn result = flashAll({{ATTR_NAME_FLASH_TYPE, type}});
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
        EXPECT_EQ(failedIds(result), allSepIds());
    }
    Platform::Clock::setTimeScale(scale);
}

// A worker whose thread the host refuses to start flashes nothing and is a
// failure of its SEP; the others complete.
TEST_F(MultiSEPFlash, ASepWhoseThreadCannotStartIsAFailure)
{
    Platform::Process::refuseThreadStarts(1);
    const Core::OperationReturn result = flashAll({{ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL},
                                                   {ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}});
    Platform::Process::refuseThreadStarts(0);
    ASSERT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    const std::vector<std::string> failed = failedIds(result);
    ASSERT_EQ(failed.size(), 1u);
    int received = 0;
    for (int i = 1; i <= SepCount; ++i)
    {
        const bool got = machine().sepFirmware().receivedImage(sepTarget(i)) == m_image;
        EXPECT_NE(got, failed.front() == sepId("raid1", sepTarget(i))) << sepTarget(i);
        received += got ? 1 : 0;
    }
    EXPECT_EQ(received, SepCount - 1);
}

// A resume the controller refuses is reported beside a SEP's failed
// download, not hidden by it.
TEST_F(MultiSEPFlash, ARefusedResumeIsListedBesideAFailedDownload)
{
    machine().sepFirmware().refuseCommand(sepTarget(4), 2);
    Platform::Sim::Fault resumeRefused;
    resumeRefused.type = Platform::Sim::FaultType::ScsiStatus;
    resumeRefused.device = "raid1";
    resumeRefused.request = RequestKind::Bmic;
    resumeRefused.opcode = 0x99;
    resumeRefused.count = 1;
    resumeRefused.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0};
    machine().faults().add(resumeRefused);
    const Core::OperationReturn result = flashAll({{ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}});
    ASSERT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    const Common::list<Core::OperationReturn> failures =
        result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures.front().getAttributeString(ATTR_NAME_UNIQUE_ID), sepId("raid1", sepTarget(4)));
    const Core::OperationReturn& resume = *std::next(failures.begin());
    EXPECT_FALSE(resume.isSuccess());
    EXPECT_FALSE(resume.hasAttribute(ATTR_NAME_UNIQUE_ID)) << "the controller's resume";
}

// A failure says how far the image got: for each failed SEP in the list, and
// for a failure of the run itself (a refused pause sends nothing; a resume
// refused after downloads that all went through leaves every image whole).
TEST_F(MultiSEPFlash, AFailureSaysHowFarTheImageGot)
{
    const auto controllerRefuses = [this](std::uint8_t opcode)
    {
        Platform::Sim::Fault refused;
        refused.type = Platform::Sim::FaultType::ScsiStatus;
        refused.device = "raid1";
        refused.request = RequestKind::Bmic;
        refused.opcode = opcode;
        refused.count = 1;
        refused.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0};
        machine().faults().add(refused);
    };
    struct Case
    {
        const char* what;
        std::function<void()> fault;
        // The failed SEP (enclosure number), or 0: a failure of the run.
        int failedSep;
        const char* delivery;
    };
    // The image goes in five pieces.
    const Case cases[] = {
        {"refused at its second piece", [this] { machine().sepFirmware().refuseCommand(sepTarget(4), 2); }, 4,
         ATTR_VALUE_IMAGE_DELIVERY_BROKEN_OFF},
        {"refused at its last piece", [this] { machine().sepFirmware().refuseCommand(sepTarget(4), 5); }, 4,
         ATTR_VALUE_IMAGE_DELIVERY_REFUSED},
        {"its first piece lost in transport",
         [this] { machine().faults().add(Platform::Sim::SepFirmware::transportFailure(sepTarget(2), 1)); }, 2,
         ATTR_VALUE_IMAGE_DELIVERY_NOTHING_SENT},
        {"pause refused", [&] { controllerRefuses(0x98); }, 0, ATTR_VALUE_IMAGE_DELIVERY_NOTHING_SENT},
        {"resume refused", [&] { controllerRefuses(0x99); }, 0, ATTR_VALUE_IMAGE_DELIVERY_SENT_WHOLE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.fault();
        const Core::OperationReturn result = flashAll({{ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL},
                                                       {ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}});
        ASSERT_FALSE(result.isSuccess());
        if (c.failedSep == 0)
        {
            EXPECT_FALSE(result.hasAttribute(ATTR_NAME_OPERATION_RETURN_LIST));
            EXPECT_EQ(result.getAttributeString(ATTR_NAME_IMAGE_DELIVERY), c.delivery);
            continue;
        }
        ASSERT_EQ(failedIds(result), std::vector<std::string>{sepId("raid1", sepTarget(c.failedSep))});
        const Core::OperationReturn failure =
            result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList().front();
        EXPECT_EQ(failure.getAttributeString(ATTR_NAME_IMAGE_DELIVERY), c.delivery);
        EXPECT_FALSE(result.hasAttribute(ATTR_NAME_IMAGE_DELIVERY));
    }
    // A success carries nothing of the sort.
    EXPECT_FALSE(
        flashAll({{ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}}).hasAttribute(ATTR_NAME_IMAGE_DELIVERY));
}

TEST_F(MultiSEPFlash, AnUnknownUniqueIdFlashesNothing)
{
    shared_ptr<Core::DeviceOperation> operation(new Operations::WriteFlashSEPFirmware());
    operation->setArgument(ATTR_NAME_BUFFER_ADDRESS, m_handle);
    operation->setArgument(ATTR_NAME_BUFFER_SIZE, std::to_string(m_image.size()));
    operation->setArgument(ATTR_NAME_UNIQUE_ID, sepId("raid1", sepTarget(1)));
    operation->setArgument(ATTR_NAME_UNIQUE_ID, "AC:NOBODY,S:99");
    const Core::OperationReturn result = controller()->PerformOperation(operation);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_UNIQUE_ID);
    EXPECT_TRUE(downloadSpans().empty());
}

// Three enclosures of one model below the host bus adapter.
std::string threeAdapterEnclosures()
{
    nlohmann::json topology = nlohmann::json::parse(Platform::Sim::Topology::builtInJson());
    auto& enclosures = topology["adapters"][1]["enclosures"];
    enclosures = nlohmann::json::array();
    for (int i = 1; i <= 3; ++i)
    {
        enclosures.push_back({{"id", "hba1.enc" + std::to_string(i)},
                              {"product", "DE-12"},
                              {"bays", 12},
                              {"ports", {i % 2 == 0 ? "2E" : "1E"}},
                              {"sep", {{"product", "DE-12 SEP"}, {"revision", "1.40"}}},
                              {"drives", nlohmann::json::array({{{"bay", 1}}})}});
    }
    return topology.dump();
}

class AdapterMultiSEPFlash : public FlashTest::SEPFlashTest
{
protected:
    AdapterMultiSEPFlash() : FlashTest::SEPFlashTest(threeAdapterEnclosures()) {}
};

struct ResetOrderCase
{
    const char* name;
    std::chrono::seconds restartTime;
    const char* status;
    std::size_t failures;
    // The virtual time the resumes wait for the SEPs, beyond the model's
    // wait after the resets.
    std::uint64_t resumeWaitMs;
};

void PrintTo(const ResetOrderCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParallelResetOrder : public AdapterMultiSEPFlash, public ::testing::WithParamInterface<ResetOrderCase>
{
};

// Below an adapter each SEP of a parallel run is reset and then resumed
// before the next SEP's reset; a SEP that restarts takes its resume once it
// is back, tried every 15 s for up to a minute of its own.
TEST_P(ParallelResetOrder, EachSepIsResetThenResumedInTurn)
{
    const ResetOrderCase& c = GetParam();
    const double scale = Platform::Clock::timeScale();
    Platform::Clock::setTimeScale(0);
    machine().sepFirmware().setRestartTime(c.restartTime);
    const std::vector<std::uint8_t> text =
        FlashTest::asSRecords(FlashTest::imageFor(m_machine.target("hba1.enc1.sepA").product, "3.00"));
    std::vector<std::pair<std::string, std::string>> arguments = {
        {ATTR_NAME_BUFFER_ADDRESS, registerImage(text)},
        {ATTR_NAME_BUFFER_SIZE, std::to_string(text.size())},
        {ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL}};
    std::vector<std::string> ids;
    for (int i = 1; i <= 3; ++i)
    {
        const std::string target = "hba1.enc" + std::to_string(i) + ".sepA";
        ids.push_back(controllerId("hba1") +
                      ",S:" + Platform::Sim::addressToHex(m_machine.target(target).paths.front().sasAddress));
        arguments.emplace_back(ATTR_NAME_UNIQUE_ID, ids.back());
    }
    const std::optional<Operations::FlashProductInfo> info = Operations::findFlashProductInfo(
        Operations::flashProductId(devicesOfType(ATTR_VALUE_TYPE_SEP).front()));
    ASSERT_TRUE(info.has_value());
    const std::uint64_t started = Platform::Clock::monotonicMs();
    const Core::OperationReturn result = flash(adapter(), arguments);
    const std::uint64_t waited = Platform::Clock::monotonicMs() - started;
    Platform::Clock::setTimeScale(scale);
    ASSERT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
    if (result.hasAttribute(ATTR_NAME_OPERATION_RETURN_LIST))
    {
        EXPECT_EQ(result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList().size(),
                  c.failures);
    }

    // 'R' an activation, 'r' the resumes that follow it.
    std::string order;
    for (const CommandLogEntry& entry : machine().log().entries())
    {
        if (entry.kind == RequestKind::Scsi && entry.command.size() > 1 && entry.command[0] == 0x3B &&
            entry.command[1] == 0x0F)
        {
            order += 'R';
        }
        else if (entry.kind == RequestKind::Activity && entry.transport == "CSMISAS 38" && !order.empty() &&
                 order.back() != 'r')
        {
            order += 'r';
        }
    }
    EXPECT_EQ(order, "RrRrRr");
    EXPECT_GE(waited, info->m_waitMs + c.resumeWaitMs);
    EXPECT_LT(waited, info->m_waitMs + c.resumeWaitMs + 15000);
}

INSTANTIATE_TEST_SUITE_P(AdapterMultiSEPFlash, ParallelResetOrder,
                         ::testing::Values(
                             // Each resume is refused while its SEP restarts, then taken 15 s on.
                             ResetOrderCase{"SepsThatComeBack", std::chrono::seconds(1),
                                            ATTR_VALUE_STATUS_SUCCESS, 0, 3 * 15000},
                             // Each resume is refused for a minute, and each SEP is a failure.
                             ResetOrderCase{"SepsThatStayAway", std::chrono::hours(10),
                                            ATTR_VALUE_STATUS_OPERATION_RETURN_LIST, 3, 3 * 60000}),
                         [](const ::testing::TestParamInfo<ResetOrderCase>& info)
                         { return std::string(info.param.name); });

} // namespace
