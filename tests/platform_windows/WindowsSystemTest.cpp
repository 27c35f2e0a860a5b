// Threads, clock, window messages, registry, version resources, the Japanese
// code page and device I/O through the Windows calls.

#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/JapaneseCodePage.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"
#include "platform/windows/backend/WindowsDeviceIo.h"
#include "platform/windows/backend/WindowsHostSystem.h"
#include "platform/windows/backend/WindowsMessageQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <windows.h>

namespace
{

using Platform::Windows::WindowsDeviceIo;
using Platform::Windows::WindowsHostSystem;
using Platform::Windows::WindowsMessageQueue;

} // namespace

TEST(WindowsThreads, ThreadIdsAreTheSystems)
{
    EXPECT_EQ(Platform::Process::currentThreadId(), ::GetCurrentThreadId());
    std::vector<std::uint32_t> ids(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        threads.emplace_back([&ids, i] { ids[i] = Platform::Process::currentThreadId(); });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    const std::set<std::uint32_t> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(distinct.count(Platform::Process::currentThreadId()), 0u);
}

TEST(WindowsClock, LocalTimeAndFastSleeps)
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const Platform::Clock::LocalTime local = Platform::Clock::localTime();
    EXPECT_EQ(local.year, now.wYear);
    EXPECT_EQ(local.month, now.wMonth);
    EXPECT_EQ(local.weekday, now.wDayOfWeek);

    // A wait of 60 s at scale 1000: 60 ms of wall time, never less virtual
    // time than asked for.
    const double scale = Platform::Clock::timeScale();
    Platform::Clock::setTimeScale(1000);
    const auto before = Platform::Clock::monotonic();
    Platform::Clock::sleepMs(60000);
    EXPECT_GE(Platform::Clock::monotonic() - before, std::chrono::seconds(60));
    Platform::Clock::setTimeScale(scale);
}

TEST(WindowsMessages, TheThreadsOwnQueue)
{
    WindowsMessageQueue queue;
    while (queue.peekAndRemove())
    {
    }
    EXPECT_EQ(queue.queueStatus(Platform::MessageQueue::QueueTimer | Platform::MessageQueue::QueuePaint), 0u);

    // A thread timer: its message comes to this thread's queue.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, nullptr);
    ASSERT_NE(timer, 0u);
    std::uint32_t status = 0;
    for (int i = 0; i < 500 && status == 0; ++i)
    {
        ::Sleep(2);
        status = queue.queueStatus(Platform::MessageQueue::QueueTimer);
    }
    EXPECT_EQ(status, Platform::MessageQueue::QueueTimer);
    ::KillTimer(nullptr, timer);

    ASSERT_TRUE(::PostThreadMessageW(::GetCurrentThreadId(), WM_USER + 7, 11, 22));
    bool found = false;
    while (const auto message = queue.peekAndRemove())
    {
        if (message->message == WM_USER + 7)
        {
            found = true;
            EXPECT_EQ(message->wParam, 11u);
            EXPECT_EQ(message->lParam, 22u);
        }
        queue.translate(*message);
        queue.dispatch(*message);
    }
    EXPECT_TRUE(found);

    ASSERT_TRUE(::PostThreadMessageW(::GetCurrentThreadId(), Platform::MessageQueue::QuitMessage, 3, 0));
    const auto quit = queue.peekAndRemove();
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(quit->message, Platform::MessageQueue::QuitMessage);
    EXPECT_FALSE(queue.peekAndRemove().has_value());
}

TEST(WindowsRegistry, SubkeysOfALocalMachineKey)
{
    WindowsHostSystem system;
    EXPECT_FALSE(system.openLocalMachineKey("SOFTWARE\\No Such Key Of This Test").has_value());

    const auto key = system.openLocalMachineKey("SOFTWARE\\Microsoft");
    ASSERT_TRUE(key.has_value());
    std::string name;
    std::uint32_t index = 0;
    std::uint32_t result = 0;
    std::set<std::string> names;
    while ((result = system.enumerateSubkey(*key, index, 256, name)) == Platform::SystemError::Success)
    {
        names.insert(name);
        ++index;
    }
    EXPECT_EQ(result, Platform::SystemError::NoMoreItems);
    EXPECT_EQ(names.count("Windows"), 1u);
    // No room for the name and its terminating zero.
    std::string unchanged = "unchanged";
    EXPECT_EQ(system.enumerateSubkey(*key, 0, 1, unchanged), Platform::SystemError::MoreData);
    EXPECT_EQ(unchanged, "unchanged");
    system.closeKey(*key);
}

TEST(WindowsHostFiles, WindowsDirectoryAndVersionResource)
{
    WindowsHostSystem system;
    const std::string windows = system.windowsDirectory();
    ASSERT_GE(windows.size(), 3u);
    EXPECT_EQ(windows.substr(1, 2), ":\\");

    const auto resource = system.fileVersionResource(windows + "\\system32\\kernel32.dll");
    ASSERT_TRUE(resource.has_value());
    ASSERT_FALSE(resource->translations.empty());
    bool hasFileVersion = false;
    for (const auto& [path, value] : resource->strings)
    {
        hasFileVersion =
            hasFileVersion || (path.find("\\StringFileInfo\\") == 0 && path.size() > 12 &&
                               path.substr(path.size() - 12) == "\\FileVersion" && !value.empty());
    }
    EXPECT_TRUE(hasFileVersion);
    EXPECT_FALSE(system.fileVersionResource(windows + "\\no-such-file.dll").has_value());
}

TEST(WindowsCodePage, JapaneseCharacters)
{
    EXPECT_EQ(Platform::JapaneseCodePage::character(0x82, 0xA0), U'\u3042'); // HIRAGANA LETTER A
    EXPECT_EQ(Platform::JapaneseCodePage::character(0x88, 0x9F), U'\u4E9C');
    EXPECT_EQ(Platform::JapaneseCodePage::character(0x81, 0x7F), std::nullopt);
}

TEST(WindowsDeviceIo, OpensFailsAndRefusesMisplacedData)
{
    WindowsDeviceIo io;
    const auto missing = io.open("\\\\.\\EfNoSuchDevice0", Platform::DeviceAccess::ReadWrite);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.error, Platform::SystemError::FileNotFound);

    // Any file takes the calls; its file system knows none of the controls.
    const std::string file = std::filesystem::temp_directory_path().string() + "\\ef-device-io-test.bin";
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    const auto opened = io.open(file, Platform::DeviceAccess::ReadOnly);
    ASSERT_TRUE(opened.isOpen()) << opened.error;

    namespace Direct = Platform::StorageIo::ScsiPassThroughDirect;
    std::vector<std::uint8_t> record(Direct::Size);
    std::vector<std::uint8_t> data(512);
    // A data buffer with a control whose record has no place for its address,
    // and a record too short for the address: refused before the driver.
    std::vector<std::uint8_t> miniport(64);
    EXPECT_EQ(io.ioControl(opened.handle, Platform::StorageIo::IoctlCode::ScsiMiniport, miniport, data).error,
              Platform::SystemError::InvalidParameter);
    std::vector<std::uint8_t> shortRecord(Direct::DataBuffer + 4);
    EXPECT_EQ(
        io.ioControl(opened.handle, Platform::StorageIo::IoctlCode::ScsiPassThroughDirect, shortRecord, data)
            .error,
        Platform::SystemError::InvalidParameter);

    // The file system refuses the control; the address written for the call
    // is gone from the record afterwards.
    const auto refused =
        io.ioControl(opened.handle, Platform::StorageIo::IoctlCode::ScsiPassThroughDirect, record, data);
    EXPECT_FALSE(refused.success);
    EXPECT_NE(refused.error, 0u);
    for (std::size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(record[Direct::DataBuffer + i], 0u);
    }
    io.close(opened.handle);
    std::remove(file.c_str());
}

// A pass-through record whose transfer length is more than its data buffer
// holds never reaches a driver (which would move that many bytes): refused
// before the call, where a record that fits reaches the system (which
// refuses the handle that names no device).
TEST(WindowsDeviceIo, RefusesATransferLongerThanItsDataBuffer)
{
    WindowsDeviceIo io;
    const auto noDevice = static_cast<Platform::DeviceHandle>(0x7FFFFFF0);
    struct Case
    {
        std::uint32_t controlCode;
        std::size_t recordSize;
        std::size_t transferLength;
    };
    namespace Scsi = Platform::StorageIo::ScsiPassThroughDirect;
    namespace Ata = Platform::StorageIo::AtaPassThroughDirect;
    for (const Case& c :
         {Case{Platform::StorageIo::IoctlCode::ScsiPassThroughDirect, Scsi::Size, Scsi::DataTransferLength},
          Case{Platform::StorageIo::IoctlCode::AtaPassThroughDirect, Ata::Size, Ata::DataTransferLength}})
    {
        std::vector<std::uint8_t> record(c.recordSize);
        std::vector<std::uint8_t> data(512);
        Platform::StorageIo::writeLe32(record, c.transferLength, 513);
        EXPECT_EQ(io.ioControl(noDevice, c.controlCode, record, data).error,
                  Platform::SystemError::InvalidParameter)
            << c.controlCode;
        Platform::StorageIo::writeLe32(record, c.transferLength, 512);
        EXPECT_EQ(io.ioControl(noDevice, c.controlCode, record, data).error,
                  static_cast<std::uint32_t>(ERROR_INVALID_HANDLE))
            << c.controlCode;
    }
}

// Two buffers of their own go to the system as they are; a record that
// carries an address never goes out that way, since only the one-buffer call
// writes the address into it.
TEST(WindowsDeviceIo, TwoBuffersReachTheSystemButNoAddressRecord)
{
    WindowsDeviceIo io;
    const auto noDevice = static_cast<Platform::DeviceHandle>(0x7FFFFFF0);
    const std::vector<std::uint8_t> input(8);
    std::vector<std::uint8_t> output(64);
    EXPECT_EQ(io.bufferedControl(noDevice, Platform::StorageIo::IoctlCode::ScsiMiniport, input, output).error,
              static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
    std::vector<std::uint8_t> record(Platform::StorageIo::ScsiPassThroughDirect::Size);
    EXPECT_EQ(
        io.bufferedControl(noDevice, Platform::StorageIo::IoctlCode::ScsiPassThroughDirect, record, record)
            .error,
        Platform::SystemError::InvalidParameter);
}

// A process let go of before it ends leaves no handle behind.
TEST(WindowsProcess, AChildWhoseWaitEndsEarlyLeavesNoHandle)
{
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::string shell = std::filesystem::path(system).append(L"cmd.exe").string();
    DWORD before = 0;
    ASSERT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &before));
    if (before == 0)
    {
        GTEST_SKIP() << "this system does not count a process's handles";
    }
    for (int i = 0; i < 4; ++i)
    {
        std::optional<Platform::ChildProcess> child =
            Platform::ChildProcess::start(shell, {"/c", "exit", "3"}, "");
        ASSERT_TRUE(child.has_value());
        // Not waited for, or only for less than it takes.
        if (i % 2 == 1)
        {
            child->waitExit(0);
        }
    }
    DWORD after = 0;
    ASSERT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &after));
    EXPECT_LE(after, before);
}
