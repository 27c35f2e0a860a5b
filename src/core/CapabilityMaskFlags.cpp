/*
 * Holds the sixteen capability switches. A fixed table gives each word its argument name, its
 * enable and disable texts and its initial state. A lazily built array of atomics holds the
 * current states, which isCapabilityEnabled reads and setCapabilityEnabled writes.
 */
#include "core/CapabilityMaskFlags.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

#include <atomic>

namespace Core
{

namespace
{

// Builds one table entry from the word's token. KRU gives ATTR_NAME_CAPABILITY_MASK_KRU with
// ATTR_VALUE_CAPABILITY_MASK_KRU_ENABLE and ATTR_VALUE_CAPABILITY_MASK_KRU_DISABLE, tied to
// CapabilityMaskWord::Kru.
#define EF_CAPABILITY_MASK_WORD(word, id, enabledAtStart, enableIsDefault)                                   \
    CapabilityMaskWordTexts                                                                                  \
    {                                                                                                        \
        CapabilityMaskWord::id, ATTR_NAME_CAPABILITY_MASK_##word,                                            \
            ATTR_VALUE_CAPABILITY_MASK_##word##_ENABLE, ATTR_VALUE_CAPABILITY_MASK_##word##_DISABLE,         \
            enabledAtStart, enableIsDefault                                                                  \
    }

// Each of the sixteen words appears once. Seven start enabled: ANY_SEP_FLASH, ENCRYPTION_SUPPORT,
// OSTREL_CACHE_SUPPORT, OSTREL_PATH_SUPPORT, SANITIZE_SUPPORT, DIRECT_ACCESS_SANITIZE_SUPPORT and
// SSD_OSTREL_PATH_DEFAULT.
const std::array<CapabilityMaskWordTexts, CapabilityMaskWordCount> words = {
    EF_CAPABILITY_MASK_WORD(EXPERIMENTAL, Experimental, false, false),
    EF_CAPABILITY_MASK_WORD(KRU, Kru, false, false),
    EF_CAPABILITY_MASK_WORD(GENERIC_CONTROLLER, GenericController, false, false),
    EF_CAPABILITY_MASK_WORD(OFFLINE, Offline, false, false),
    EF_CAPABILITY_MASK_WORD(ACOUSTIC_DEBUG, AcousticDebug, false, false),
    EF_CAPABILITY_MASK_WORD(VTL_SCRIPTING, VtlScripting, false, false),
    EF_CAPABILITY_MASK_WORD(VTL_SCRIPTING_SPLITJOIN, VtlScriptingSplitJoin, false, false),
    EF_CAPABILITY_MASK_WORD(ANY_SEP_FLASH, AnySepFlash, true, false),
    EF_CAPABILITY_MASK_WORD(READ_PDRIVE_CONTROLLER_INFO, ReadPhysicalDriveControllerInfo, false, false),
    EF_CAPABILITY_MASK_WORD(ENCRYPTION_SUPPORT, EncryptionSupport, true, true),
    EF_CAPABILITY_MASK_WORD(OSTREL_CACHE_SUPPORT, OstrelCacheSupport, true, true),
    EF_CAPABILITY_MASK_WORD(OSTREL_PATH_SUPPORT, OstrelPathSupport, true, true),
    EF_CAPABILITY_MASK_WORD(SANITIZE_SUPPORT, SanitizeSupport, true, true),
    EF_CAPABILITY_MASK_WORD(DIRECT_ACCESS_SANITIZE_SUPPORT, DirectAccessSanitizeSupport, true, true),
    EF_CAPABILITY_MASK_WORD(DEVELOPMENT_MOCK_INTERFACE_SUPPORT, DevelopmentMockInterfaceSupport, false,
                            false),
    EF_CAPABILITY_MASK_WORD(SSD_OSTREL_PATH_DEFAULT, SsdOstrelPathDefault, true, true),
};

#undef EF_CAPABILITY_MASK_WORD

// The current states, indexed by word, holding the initial states from load.
struct States
{
    States()
    {
        // Indexes by each entry's own word, so every state lands in its word's slot whatever the
        // table's order.
        for (const CapabilityMaskWordTexts& texts : words)
        {
            m_enabled[static_cast<std::size_t>(texts.word)].store(texts.enabledAtStart);
        }
    }

    std::array<std::atomic<bool>, CapabilityMaskWordCount> m_enabled;
};

std::atomic<bool>& state(CapabilityMaskWord word)
{
    // Built on the first read or write; a function-local static is initialized once even when
    // threads race to it.
    static States states;
    return states.m_enabled[static_cast<std::size_t>(word)];
}

} // namespace

const std::array<CapabilityMaskWordTexts, CapabilityMaskWordCount>& capabilityMaskWords()
{
    return words;
}

bool isCapabilityEnabled(CapabilityMaskWord word)
{
    // Relaxed order: only the flag itself is atomic, and no other memory is ordered with it.
    return state(word).load(std::memory_order_relaxed);
}

void setCapabilityEnabled(CapabilityMaskWord word, bool enabled)
{
    state(word).store(enabled, std::memory_order_relaxed);
}

} // namespace Core
