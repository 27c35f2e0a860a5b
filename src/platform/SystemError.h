#pragma once

#include <cstdint>
#include <string>

namespace Platform
{

// Error codes of the host operating system, with the numbers the system and
// its logs use.
namespace SystemError
{
constexpr std::uint32_t Success = 0;
constexpr std::uint32_t InvalidFunction = 1;
constexpr std::uint32_t FileNotFound = 2;
constexpr std::uint32_t PathNotFound = 3;
constexpr std::uint32_t AccessDenied = 5;
constexpr std::uint32_t InvalidHandle = 6;
constexpr std::uint32_t NotEnoughMemory = 8;
constexpr std::uint32_t NotReady = 21;
constexpr std::uint32_t SharingViolation = 32;
constexpr std::uint32_t LockViolation = 33;
constexpr std::uint32_t NotSupported = 50;
constexpr std::uint32_t FileExists = 80;
constexpr std::uint32_t InvalidParameter = 87;
constexpr std::uint32_t SemaphoreTimeout = 121;
constexpr std::uint32_t InsufficientBuffer = 122;
constexpr std::uint32_t Busy = 170;
constexpr std::uint32_t AlreadyExists = 183;
constexpr std::uint32_t MoreData = 234;
constexpr std::uint32_t WaitTimeout = 258;
constexpr std::uint32_t NoMoreItems = 259;
constexpr std::uint32_t NotOwner = 288;
constexpr std::uint32_t IoDevice = 1117;
constexpr std::uint32_t UserMappedFile = 1224;
constexpr std::uint32_t ServiceExists = 1073;
constexpr std::uint32_t ServiceDatabaseLocked = 1055;
constexpr std::uint32_t Timeout = 1460;

// The fixed English message text of a code, as the host system's message
// table words it, ending in ".\r\n"; empty when the code has no text.
std::string messageText(std::uint32_t code);
} // namespace SystemError

} // namespace Platform
