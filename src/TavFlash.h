#pragma once

#include "ControllerEntry.h"
#include "EnclosureEntry.h"
#include "OstrelComponent.h"
#include "common/List.h"
#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

// The flash engine: the process's one component. It holds the options of the
// command line, the run state and the results of discovery, judges every SEP
// behind the controllers against the new image and reports what it finds.
//
// Messages carry a type: 1 and 2 go to the console printer (the component
// log), 3 to the setup log, 0 (help and option warnings) to standard output.
class TavFlash : public OstrelComponent
{
public:
    // Outcomes of init.
    static constexpr int InitReady = 0;
    static constexpr int InitHelpShown = 6;
    static constexpr int InitCommandLineError = 17;

    // Longest -v text and longest parameter-file name, in characters.
    static constexpr std::size_t MaxVersionLength = 255;
    static constexpr std::size_t MaxParameterFileNameLength = 199;

    // The version verdict before any SEP was judged.
    static constexpr int VerdictUndetermined = 99;

    // Makes itself the process's component, deleting the one before it.
    TavFlash();
    ~TavFlash() override;

    // Identity and options, then the start of the run (logs and banner) when
    // the options are good: InitReady, InitHelpShown or InitCommandLineError.
    int init(int argc, const char* const* argv);
    // True when the options are complete and consistent; false with the
    // status 6 (help shown) or 17 (command-line error).
    bool parseArgs(int argc, const char* const* argv);

    // One message line of the given type, formatted into 500 bytes and ended
    // with a newline.
    void printMessage(int type, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A line of width copies of the character.
    void printSeparator(int type, char character, int width);

    std::string getDiscoveryFileName() const { return m_discoveryFile; }
    void copyApplicableList(std::vector<ControllerEntry>& out) const;

    // The firmware image: 0 read whole into the image buffer, 7 not read.
    int readROMImage(const std::string& path);
    const std::vector<std::uint8_t>& imageBuffer() const { return m_image; }

    // The attribute's text when the device has it, else the default.
    static std::string attributeText(const Common::shared_ptr<Core::Device>& device, const std::string& name,
                                     const std::string& defaultText);

    // Single-domain checks of an array controller and of a host bus adapter:
    // judge the SEPs of every enclosure and add the controller to the
    // applicable list when something is to be flashed. Always 0.
    int CheckArray(const Common::shared_ptr<Core::Device>& controller);
    int CheckHBA(const Common::shared_ptr<Core::Device>& controller);
    // Judges the SEPs below the root (an enclosure, or in dual domain the
    // controller with the SEPs whose active path is the port) and records the
    // tagged ones in the entry. True when the entry holds SEPs to flash and
    // no rule forbids the enclosure.
    bool CheckEnclosure(const Common::shared_ptr<Core::Device>& root, EnclosureEntry& entry,
                        const std::string& port, Core::DeviceList& sepList);
    // Some tag begins the text.
    bool isTaggedProduct(const std::string& text) const;

    // 2 when the SEPs are cabled dual domain, else 1; prints every SEP's
    // attributes and collects their active-path ports.
    int checkDomainConfiguration(Core::DeviceList& sepList);
    void logAttributes(const Common::shared_ptr<Core::Device>& device);
    void logAttribute(const std::string& name, const std::string& value);

    // Reports whether the versions are one (clean) or several (mixed).
    bool reportConfigMix(const std::set<float>& versions);
    // Prints the versions, rebuilds the current-version text and keeps in the
    // set only the versions that the flash run is to replace.
    void printApplicableSeps(std::set<float>& versions);
    void printApplicableDevices();

    // Discovery XML: the file is opened with its head, one block per tagged
    // SEP is added, and the tail closes it.
    bool openDiscoveryXml();
    void writeXmlHead();
    void writeXmlDevice(const std::string& productId, const std::string& firmware);
    void closeDiscoveryXml();
    void writeXml(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string tagListText() const;

    // Display names from the product name tables.
    static std::string controllerDisplayName(const std::string& text);
    static std::string controllerModelFromCodeName(const std::string& text);
    static std::string enclosureDisplayName(const std::string& productId);
    static bool isCriticalGateModel(const std::string& model);
    // Prints what an enclosure's internal failure code says: 8 for a
    // critical failure, else 9.
    static int decodeInternalFailure(std::int32_t code);

    // Writes the outcome of one step of a flash sequence: 0 success, 9
    // failure, 8 failure with a critical enclosure fault.
    int reportOperationReturn(const Core::OperationReturn& result, const std::string& stepName);

    // Re-reads the controller and compares each flashed SEP, found by its
    // WWID, with the new version: 0 when all match, else 9.
    int postFlashValidation(const Common::shared_ptr<Core::Device>& controller,
                            const std::vector<std::string>& wwids);

    // Run state. The host thread writes it during start and discovery; the
    // flash thread reads it and writes the flash-run fields while the host
    // thread waits.
    //
    // Over all tagged SEPs: 0 some older than the new version, 2 same, 4
    // newer, 99 none judged yet (5 nothing applicable, after discovery).
    int m_versionVerdict = VerdictUndetermined;
    // The current firmware as the front end reports it.
    std::string m_currentVersionText;
    // The versions of the tagged SEPs; after discovery the versions to flash.
    std::set<float> m_versionSet;
    bool m_discovered = false;
    // The controller under inspection or being flashed is cabled dual domain.
    bool m_dualDomain = false;
    // Exactly one version among the tagged SEPs.
    bool m_cleanConfig = false;
    // A controller below the critical firmware level stopped discovery.
    bool m_criticalUpdate = false;
    std::string m_criticalControllers;
    // Outcome of the flash run.
    bool m_anyFlashed = false;
    bool m_anyFailed = false;
    std::int32_t m_sepsFlashed = 0;
    std::int32_t m_sepsFailed = 0;
    std::string m_summary;
    std::string m_timedSummary;
    // The -v text.
    std::string m_newVersion;
    // The applicable controllers, handed from discovery to the flash run.
    std::vector<ControllerEntry> m_applicable;
    // The -t texts.
    std::set<std::string> m_tags;
    // The open discovery XML file.
    std::FILE* m_xmlFile = nullptr;
    // The -x mask the flash sequence reads.
    std::uint32_t m_errorInjection = 0;
    // -F: no backplane-revision rule.
    bool m_skipBackplaneRule = false;
    // -z: controllers with zoning enabled are skipped.
    bool m_skipZoned = false;
    bool m_wrappedUp = false;
    // A tagged SEP carries a newer version while neither reflash nor
    // downgrade is on.
    bool m_higherWithoutOverride = false;

    // The active-path ports of the controller under inspection.
    std::set<std::string> m_activePorts;
    // The SEPs of the enclosure under inspection.
    Core::DeviceList m_sepList;

private:
    // The option loop and its checks.
    bool parseOption(int option, const char* argument, const char* word);
    bool checkOptions(int remaining);
    void printHelp();
    void setErrorInjection(const std::string& text);
    bool setNewVersion(const std::string& text);
    bool readParameterFile(const std::string& folder);
    bool applyParameterText(const std::string& folder, const std::string& text);
    void addTarget(const std::string& tag);
    // The shared check of an array controller or host bus adapter.
    int checkController(const Common::shared_ptr<Core::Device>& controller, bool hostBusAdapter);
    // The backplane-revision rule; false when the enclosure is refused.
    bool backplaneRuleAllows(float minimum, float newVersion);

    std::vector<std::uint8_t> m_image;
};
