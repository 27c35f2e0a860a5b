#pragma once

#include "engine/ControllerEntry.h"
#include "installer/CBaseComponent.h"

#include <cstdint>
#include <string>
#include <vector>

class TavFlash;
class CZyrXMLNode;

// The component the installer host talks to: a CBaseComponent whose start,
// installation, version properties and install state are the flash engine's.
class CComponent : public CBaseComponent
{
public:
    // Outcomes of the engine's start.
    static constexpr std::int32_t InitReady = 0;
    static constexpr std::int32_t InitHelpOrCancelled = 1;
    static constexpr std::int32_t InitParameterError = 2;

    CComponent();
    ~CComponent() override;

    // Package files, then the engine's options from the process command line
    // (its logs and start banner): 1 ready, 0 otherwise.
    int Initialize() override;
    // The engine's discovery and flash run, its wrap-up: 3 nothing was to be
    // installed (a report, nothing applicable, or the start did not get
    // ready: help shown), 1 installed, 0 failed (a command-line error among
    // them).
    int Install(std::uint32_t first, ZyrMessageCallback callback, char16_t* text, std::uint32_t length,
                const char16_t* language) override;
    int GetCurrentVersion(char16_t* out, std::uint32_t capacity) override;
    int GetNewVersion(char16_t* out, std::uint32_t capacity) override;
    int GetInstallState(void* record, std::uint32_t size, const char16_t* language) override;

    // The engine's wrap-up (when its start was ready), then the engine is
    // deleted. Nothing the second time.
    void wrapUp();
    // The process ends with the component still there: a flash run may be
    // going on, or have been stopped anywhere, so the engine is neither
    // wrapped up nor deleted; its log gets the end banner its deletion would
    // write, as far as the console printer can write at the end of the
    // process (util::Logging).
    void endWithProcess();

    // Hands the package's alternative name, reboot flag and software keys to
    // the engine, in the language given.
    void loadComponentXmlInfo(const char16_t* language);
    // The texts of the element's translation for the language (or English),
    // as UTF-8; empty when there is none.
    std::string loadXlateText(const CZyrXMLNode& element, std::u16string_view translationName,
                              const char16_t* language) const;

    std::int32_t initState() const { return m_InitState; }
    TavFlash* engine() const { return m_Flasher; }

private:
    TavFlash* m_Flasher = nullptr;
    std::int32_t m_InitState = InitReady;
};

// The process command line as UTF-8 arguments (units that cannot be encoded
// become 0x1A); empty when there is none.
std::vector<std::string> buildUtf8Argv();
