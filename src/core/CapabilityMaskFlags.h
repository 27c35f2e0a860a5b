#pragma once

#include <array>
#include <cstddef>

namespace Core
{

// The library-wide capability switches: sixteen words, each enabled or
// disabled for every device of every tree in the process. Each starts in its
// fixed initial state when the library is loaded; only the root's
// capability-mask write operation changes them, and the code each word
// governs reads it when it runs, so a change is seen by the next operation.
//
// Reads and writes are atomic: the root operation writes under the root's
// tree lock while operations on other trees may read.
enum class CapabilityMaskWord : std::size_t
{
    Experimental,
    Kru,
    GenericController,
    Offline,
    AcousticDebug,
    VtlScripting,
    VtlScriptingSplitJoin,
    AnySepFlash,
    ReadPhysicalDriveControllerInfo,
    EncryptionSupport,
    OstrelCacheSupport,
    OstrelPathSupport,
    SanitizeSupport,
    DirectAccessSanitizeSupport,
    DevelopmentMockInterfaceSupport,
    SsdOstrelPathDefault,
};

inline constexpr std::size_t CapabilityMaskWordCount = 16;

// A word's texts: the argument that names it and its two values.
struct CapabilityMaskWordTexts
{
    CapabilityMaskWord word;
    const char* argumentName;
    const char* enableValue;
    const char* disableValue;
    // The state at load.
    bool enabledAtStart;
    // The value the capability tree marks as the default: the enable value
    // when true. Not always the state at load (ANY_SEP_FLASH starts enabled
    // but reports its disable value as the default).
    bool enableIsDefault;
};

// The sixteen words in their fixed order (the order of the argument tests
// and of the capability tree).
const std::array<CapabilityMaskWordTexts, CapabilityMaskWordCount>& capabilityMaskWords();

bool isCapabilityEnabled(CapabilityMaskWord word);
void setCapabilityEnabled(CapabilityMaskWord word, bool enabled);

} // namespace Core
