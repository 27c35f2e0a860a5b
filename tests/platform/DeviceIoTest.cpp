/*
 * Tests the device I/O seam: DeviceIo's open, ioControl and close go to the backend installed
 * last, and with none installed they fail with fixed error codes. RecordingBackend stands in for
 * the system, storing each argument it receives and answering with a preset result, so each test
 * installs it, makes calls and then inspects what it recorded. The installed backend is
 * process-wide state, so the fixture removes it after each test. The remaining tests cover the
 * StorageIo byte helpers: endian reads and writes, bounds checks, padded text fields and the
 * miniport header layout.
 */
#include "platform/DeviceIo.h"
#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace
{

using namespace Platform;

// Keeps the arguments of its latest calls in public fields for the tests to read. Opening
// "missing" fails and any other path yields handle 7. ioControl writes 0xA5 into the first buffer
// byte so a test can see which buffer it was handed.
class RecordingBackend : public DeviceIoBackend
{
public:
    DeviceOpenResult open(const std::string& path, DeviceAccess access) override
    {
        m_openedPath = path;
        m_access = access;
        if (path == "missing")
        {
            // The failure carries error 0; FailuresAlwaysCarryAnErrorCode still expects the seam
            // to report FileNotFound for it.
            return DeviceOpenResult{InvalidDeviceHandle, 0};
        }
        // The nonzero second value lets CallsReachTheInstalledBackend check that an opened result
        // reports error 0 whatever the backend returned.
        return DeviceOpenResult{7, 99};
    }
    IoControlResult ioControl(DeviceHandle handle, std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                              std::span<std::uint8_t> data) override
    {
        m_handle = handle;
        m_controlCode = controlCode;
        m_bufferSize = buffer.size();
        m_dataSize = data.size();
        if (!buffer.empty())
        {
            buffer[0] = 0xA5;
        }
        return m_answer;
    }
    void close(DeviceHandle handle) override { m_closed.push_back(handle); }

    std::string m_openedPath;
    DeviceAccess m_access = DeviceAccess::ReadOnly;
    DeviceHandle m_handle = InvalidDeviceHandle;
    std::uint32_t m_controlCode = 0;
    std::size_t m_bufferSize = 0;
    std::size_t m_dataSize = 0;
    // Success with 4 bytes returned unless a test overwrites it to make the call fail.
    IoControlResult m_answer{true, 4, 0};
    std::vector<DeviceHandle> m_closed;
};

class DeviceIoSeam : public ::testing::Test
{
protected:
    // Without this, one test's backend would still be installed when the next test starts.
    void TearDown() override { DeviceIo::installBackend(nullptr); }
};

TEST_F(DeviceIoSeam, WithoutBackendEveryOpenFailsWithFileNotFound)
{
    DeviceIo::installBackend(nullptr);
    auto result = DeviceIo::open("\\\\?\\any", DeviceAccess::ReadWrite);
    EXPECT_FALSE(result.isOpen());
    EXPECT_EQ(result.error, SystemError::FileNotFound);
    std::array<std::uint8_t, 4> buffer{};
    // With no backend, a control call fails with InvalidHandle rather than FileNotFound.
    auto control = DeviceIo::ioControl(1, StorageIo::IoctlCode::ScsiMiniport, buffer);
    EXPECT_FALSE(control.success);
    EXPECT_EQ(control.error, SystemError::InvalidHandle);
    DeviceIo::close(1); // nothing to close, nothing happens
}

// A backend that could not be made leaves its reason, which the next
// installed backend clears; devices stay unreachable meanwhile.
TEST_F(DeviceIoSeam, UnavailableBackendKeepsItsReasonUntilOneIsInstalled)
{
    EXPECT_FALSE(DeviceIo::unavailableReason());
    DeviceIo::installBackend(std::make_shared<RecordingBackend>());
    DeviceIo::installUnavailable("no machine");
    EXPECT_EQ(DeviceIo::backend(), nullptr);
    EXPECT_EQ(DeviceIo::unavailableReason(), "no machine");
    EXPECT_EQ(DeviceIo::open("node", DeviceAccess::ReadOnly).error, SystemError::FileNotFound);

    DeviceIo::installBackend(std::make_shared<RecordingBackend>());
    EXPECT_FALSE(DeviceIo::unavailableReason());
    EXPECT_TRUE(DeviceIo::open("node", DeviceAccess::ReadOnly).isOpen());
}

TEST_F(DeviceIoSeam, CallsReachTheInstalledBackend)
{
    auto backend = std::make_shared<RecordingBackend>();
    DeviceIo::installBackend(backend);

    auto opened = DeviceIo::open("node", DeviceAccess::ReadWrite);
    ASSERT_TRUE(opened.isOpen());
    EXPECT_EQ(opened.handle, 7u);
    EXPECT_EQ(opened.error, 0u) << "an open node carries no error";
    EXPECT_EQ(backend->m_openedPath, "node");
    EXPECT_EQ(backend->m_access, DeviceAccess::ReadWrite);

    std::array<std::uint8_t, 88> buffer{};
    std::array<std::uint8_t, 512> data{};
    auto control =
        DeviceIo::ioControl(opened.handle, StorageIo::IoctlCode::ScsiPassThroughDirect, buffer, data);
    EXPECT_TRUE(control.success);
    EXPECT_EQ(control.bytesReturned, 4u);
    EXPECT_EQ(backend->m_controlCode, StorageIo::IoctlCode::ScsiPassThroughDirect);
    EXPECT_EQ(backend->m_bufferSize, 88u);
    EXPECT_EQ(backend->m_dataSize, 512u);
    EXPECT_EQ(buffer[0], 0xA5) << "the buffer is shared with the backend, not copied";

    DeviceIo::close(opened.handle);
    // Closing InvalidDeviceHandle is not passed on, so the backend records only handle 7.
    DeviceIo::close(InvalidDeviceHandle);
    EXPECT_EQ(backend->m_closed, std::vector<DeviceHandle>{7});
}

TEST_F(DeviceIoSeam, FailuresAlwaysCarryAnErrorCode)
{
    auto backend = std::make_shared<RecordingBackend>();
    DeviceIo::installBackend(backend);
    auto opened = DeviceIo::open("missing", DeviceAccess::ReadOnly);
    EXPECT_FALSE(opened.isOpen());
    EXPECT_EQ(opened.error, SystemError::FileNotFound);

    backend->m_answer = IoControlResult{false, 0, SystemError::Busy};
    EXPECT_EQ(DeviceIo::ioControl(7, 1, {}).error, SystemError::Busy);
    // The backend fails without giving a code, yet the result must still carry a nonzero one.
    backend->m_answer = IoControlResult{false, 0, 0};
    EXPECT_NE(DeviceIo::ioControl(7, 1, {}).error, 0u);
    // InvalidDeviceHandle yields InvalidHandle regardless of the answer the backend is set to
    // give.
    EXPECT_EQ(DeviceIo::ioControl(InvalidDeviceHandle, 1, {}).error, SystemError::InvalidHandle);
}

TEST(StorageIoBytes, FieldsAreLittleOrBigEndianAsAsked)
{
    std::array<std::uint8_t, 16> bytes{};
    StorageIo::writeLe32(bytes, 0, 0x11223344);
    StorageIo::writeBe16(bytes, 4, 0x082C);
    StorageIo::writeLe64(bytes, 8, 0x0102030405060708ull);
    // 0x11223344 little-endian at 0 is 44 33 22 11, 0x082C big-endian at 4 is 08 2C, and the
    // 64-bit value at 8 is stored lowest byte first.
    const std::array<std::uint8_t, 16> expected{0x44, 0x33, 0x22, 0x11, 0x08, 0x2C, 0,    0,
                                                0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(StorageIo::readLe32(bytes, 0), 0x11223344u);
    EXPECT_EQ(StorageIo::readBe16(bytes, 4), 0x082Cu);
    // The same two bytes read little-endian come out swapped: 08 2C gives 0x2C08.
    EXPECT_EQ(StorageIo::readLe16(bytes, 4), 0x2C08u);
    EXPECT_EQ(StorageIo::readBe64(bytes, 8), 0x0807060504030201ull);
}

TEST(StorageIoBytes, AccessOutsideTheBufferThrowsInsteadOfOverrunning)
{
    std::array<std::uint8_t, 8> bytes{};
    EXPECT_THROW(StorageIo::readLe32(bytes, 5), std::out_of_range);
    EXPECT_THROW(StorageIo::writeLe64(bytes, 1, 0), std::out_of_range);
    EXPECT_THROW(StorageIo::readU8(bytes, 8), std::out_of_range);
    // An offset of SIZE_MAX plus length 2 wraps around to 1, and the call must still be refused.
    EXPECT_THROW(StorageIo::field(std::span<std::uint8_t>(bytes), static_cast<std::size_t>(-1), 2),
                 std::out_of_range);
    EXPECT_NO_THROW(StorageIo::readLe64(bytes, 0));
    // A zero-length field at the very end fits, while two bytes from offset 7 overrun the 8 bytes
    // by one.
    EXPECT_TRUE(StorageIo::fits(bytes, 8, 0));
    EXPECT_FALSE(StorageIo::fits(bytes, 7, 2));
}

TEST(StorageIoBytes, TextFieldsArePaddedAndEndAtNul)
{
    std::array<std::uint8_t, 10> bytes;
    bytes.fill(0xEE);
    // The 7-character text fills bytes 1 to 7 of the 8-byte field starting at 1, so byte 8
    // receives the padding NUL.
    StorageIo::writeText(bytes, 1, 8, "CSMISAS");
    EXPECT_EQ(bytes[8], 0) << "padding";
    EXPECT_EQ(bytes[9], 0xEE) << "nothing past the field";
    EXPECT_EQ(StorageIo::readText(bytes, 1, 8), "CSMISAS");
    // The 11-character text is cut to the field's 8 bytes, and reading it back stops at the
    // field's end since no NUL remains.
    StorageIo::writeText(bytes, 1, 8, "NvmeMiniXYZ");
    EXPECT_EQ(StorageIo::readText(bytes, 1, 8), "NvmeMini");
}

TEST(StorageIoBytes, MiniportHeaderLayout)
{
    std::vector<std::uint8_t> buffer(64, 0);
    // The expected 28 bytes are 28 as a little-endian 32-bit value, the 8-byte signature, 60 and
    // then 24 as 32-bit values, four zero bytes, and 36 at offset 24.
    StorageIo::writeMiniportHeader(buffer, StorageIo::MiniportSignature::CsmiSas, 60, 24);
    const std::vector<std::uint8_t> expected{28, 0, 0,  0, 'C', 'S', 'M', 'I', 'S', 'A', 'S', 0, 60, 0,
                                             0,  0, 24, 0, 0,   0,   0,   0,   0,   0,   36,  0, 0,  0};
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 28), expected);
    EXPECT_EQ(StorageIo::readMiniportSignature(buffer), "CSMISAS");
}

} // namespace
