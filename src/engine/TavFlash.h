#pragma once

#include "common/List.h"
#include "common/OutputStream.h"
#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"
#include "engine/ControllerEntry.h"
#include "engine/EnclosureEntry.h"
#include "engine/FlashedSep.h"
#include "engine/OstrelComponent.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The flash engine: the process's one component. It holds the options of the
// command line, the run state and the results of discovery, judges every SEP
// behind the controllers against the new image and reports what it finds.
//
class FlashSEPCtlr;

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

    // How long the host's thread waits for the flash run, in milliseconds:
    // an hour.
    static constexpr std::uint32_t FlashRunWaitMs = 3600000;

    // Makes itself the process's component, deleting the one before it.
    TavFlash();
    // A flash run still going is stopped after its flash in progress and
    // waited for first.
    ~TavFlash() override;

    // Identity and options, then the start of the run (logs and banner) when
    // the options are good: InitReady, InitHelpShown or InitCommandLineError.
    int init(int argc, const char* const* argv);
    // True when the options are complete and consistent; false with the
    // status 6 (help shown) or 17 (command-line error).
    bool parseArgs(int argc, const char* const* argv);

    // One message line of the given type, formatted into 500 bytes and ended
    // with a newline.
    void printMessage(int type, const char* format, ...) __attribute__((format(gnu_printf, 3, 4)));
    // A line of the help text: standard output whatever -s says, as the
    // user asked for it. Warnings and other notes of the option loop are
    // type-0 messages, which -s, -d and -q silence.
    void printUsage(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    // A "Command line error" line (a missing option value, a word that is
    // no option, options that do not go together, a value the engine cannot
    // take): standard error, never silenced. False, status 17.
    bool commandLineError(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    // A line of width copies of the character.
    void printSeparator(int type, char character, int width);

    std::string getDiscoveryFileName() const { return m_discoveryFile; }
    void copyApplicableList(std::vector<ControllerEntry>& out) const;

    // The firmware image: 0 read whole into the image buffer, 7 not read.
    int readROMImage(const std::string& path);
    const std::vector<std::uint8_t>& imageBuffer() const { return m_image; }

    // The discovery pass, once per process: the image (not for a report
    // without one), then vcissflash. A failed image read leaves status 8.
    void discover();
    // Starts the library, builds the tree, applies the critical-firmware gate
    // and judges every controller: the version verdict, or 8 (gate hit or
    // discovery file not opened). Also the status.
    int vcissflash();
    // The library's start, once per process: layouts, core and operations.
    static void startLibrary();
    // True (status 8 to be set by the caller) when a controller of a
    // critical-gate model runs firmware below the critical level.
    bool criticalGateHit(const Core::DeviceList& controllers);
    // Names in the component log each array controller that could not be
    // read (its identify failed), with the error; true when there is one.
    bool reportUnreadControllers();
    // Names in the component log each host bus adapter whose devices could
    // not be listed (a discovery result of the tree's enumeration), with the
    // error. Without SEPs the adapter offers no SEP flash: the walk goes on
    // over the other controllers.
    void reportUnlistedAdapters(const Common::list<Core::OperationReturn>& results);
    // Prints the controller's heading and judges its SEPs by its cabling.
    int inspectController(const Common::shared_ptr<Core::Device>& controller);

    // The flash run: discovery when it has not run, then, unless only a
    // report is asked for or nothing applies, every applicable controller
    // on the flash thread while this thread waits (at most m_flashRunWaitMs,
    // its window messages dispatched every 250 ms).
    void flash();
    // The flash thread's work.
    void Tflash();
    // The final verdict, summary and closing line; the return code (also the
    // status). Only the first call does anything.
    int wrapUp() override;

    // Discovery of a single-domain controller: its type's check. Always 0.
    int singleFlash(const Common::shared_ptr<Core::Device>& controller);
    // Discovery of a dual-domain controller, port by port. Always 0.
    int dualFlash(const Common::shared_ptr<Core::Device>& controller);
    // The flash of one applicable controller, product id by product id
    // (single domain) or port by port (dual domain): 0, or 9 when the
    // controller refused the flash operation (dual domain).
    int flashSingleDomain(const ControllerEntry& entry);
    int flashDualDomain(const ControllerEntry& entry);
    // Flashes the SEPs of one product id (padded to 16 characters) that
    // discovery accepted (their unique ids), pauses background activity,
    // restarts them, waits for them and resumes: the worst report code of
    // the steps (0, 8, 9), 7 for an error injection. The selected SEPs are
    // appended to the list.
    int FlashSEP(const Common::shared_ptr<Core::Device>& controller, const std::string& paddedProductId,
                 const std::set<std::string>& accepted, std::vector<FlashedSep>& flashed, int& selectedCount);

    // Asks a flash run to end after the flash in progress.
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const;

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
    void writeXml(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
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
    // failure, 8 failure with a critical enclosure fault. With withReason, a
    // failure without per-SEP results (a command the controller refused) is
    // explained by its status attributes on a line after the one that says
    // no status information is available.
    int reportOperationReturn(const Core::OperationReturn& result, const std::string& stepName,
                              bool withReason = false);

    // Re-reads the controller and compares each flashed SEP, found by its
    // WWID (by its unique id when it has none), with the new version: 0
    // when all match, else 9. A SEP not found, or found at another revision,
    // leaves a note for the summary of its unit.
    int postFlashValidation(const Common::shared_ptr<Core::Device>& controller,
                            const std::vector<FlashedSep>& flashed);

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
    // The library log "vorpapi.log", opened by the discovery and registered
    // until the flash run ends or, at the latest, until the engine goes.
    Common::shared_ptr<Common::OutputStream> m_libraryLog;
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

    // The root of the device tree the discovery built.
    Common::shared_ptr<Core::Device> m_root;

    // How long flash waits for the flash run before it goes on (wrapUp then
    // asks a run still going to stop after its flash in progress): the
    // host's hour. A test that judges what a run does, not how long the
    // host lets it take, lifts it, so that a run whose thread gets no
    // processor for a while is not cut short.
    std::uint32_t m_flashRunWaitMs = FlashRunWaitMs;

private:
    // Who did what in one controller's flash.
    struct UnitOutcome
    {
        bool succeeded = false;
        bool failed = false;
    };
    // One product id or port being flashed, and the words its messages use.
    struct FlashUnit
    {
        std::string name;
        const char* pauseWord;
        const char* word;
    };

    void addApplicableEntry(const Common::shared_ptr<Core::Device>& controller, ControllerInfo info,
                            bool dualDomain);
    // The SEPs below the controller, all or those of one active port.
    static Core::DeviceList findSeps(const Common::shared_ptr<Core::Device>& controller,
                                     const std::string& port);
    // The SEPs of the list that discovery accepted (by unique id), still
    // tagged and at a version to flash, in the list's order.
    std::vector<Common::shared_ptr<Core::Device>>
    selectSeps(const Core::DeviceList& seps, const std::set<std::string>& accepted, const char* domainWord);
    // Flash, pause, restart, wait, resume: the report code of the last step.
    int flashUnit(const Common::shared_ptr<Core::Device>& controller,
                  const std::vector<Common::shared_ptr<Core::Device>>& selected, const FlashUnit& unit,
                  const std::string& request);
    Core::OperationReturn performSepFlash(const Common::shared_ptr<Core::Device>& controller,
                                          const std::vector<Common::shared_ptr<Core::Device>>& selected,
                                          const std::string& request, int& code);
    Core::OperationReturn setBackgroundActivity(const Common::shared_ptr<Core::Device>& controller,
                                                const Core::OperationReturn& previous, bool pause,
                                                const FlashUnit& unit, int& code);
    // True when a reset was sent to any of the selected SEPs.
    bool resetSeps(const Common::shared_ptr<Core::Device>& controller,
                   const std::vector<Common::shared_ptr<Core::Device>>& selected,
                   const Core::OperationReturn& previous, const FlashUnit& unit, int& code);
    void waitForRestart(const Core::OperationReturn& previous);
    void recordUnitOutcome(bool succeeded, const std::string& line, int seps, UnitOutcome& outcome);
    // What the flash of a unit left on its SEPs, for the summary of a unit
    // that fails: the image sent whole (started at the SEP's next restart),
    // unless a reset followed the download and validation tells what the
    // SEPs run; after a failed flash, for each failed SEP how far its image
    // got (nothing sent, broken off, refused whole, sent whole).
    void noteImageState(const Core::OperationReturn& flashResult, std::size_t selected, bool resetFollowed);
    void recordStoppedUnit(const std::string& line, int seps, UnitOutcome& outcome);
    void recordControllerOutcome(const ControllerEntry& entry, const UnitOutcome& outcome);
    void addSummaryLine(const std::string& line);
    void printPreparing(const ControllerEntry& entry);
    // The unique ids of the SEPs discovery recorded to flash for a product
    // id or (with an empty product id) a port.
    static std::set<std::string> plannedSeps(const ControllerEntry& entry, const std::string& productId,
                                             const std::string& port);
    // Waits for a flash run that outlived the host's wait, after asking it
    // to stop, and says so in the summary.
    void finishFlashRun();
    // The verdict of a run that flashed nothing, and its code.
    int printVerdict();
    // The summary and the outcome of a flash run, and its code.
    int printFlashOutcome();

    // "Controller … could not be read: " and why, in the component log.
    void printUnreadController(const Common::shared_ptr<Core::Device>& controller, const std::string& detail);

    // The option loop and its checks.
    bool parseOption(int option, const char* argument, const char* word);
    // A warning of the option loop that ends the run (an unknown option, an
    // unhandled letter): a type-0 message, written to standard error
    // instead when the run is silent, so that a silent run that ends with 17
    // says why. False, status 17.
    bool endingWarning(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    // Whether the run is silent is known only after the option loop: what
    // it prints is held until then. When the run is silent a line goes to
    // its silent stream, or nowhere when that is none.
    void writeOrHold(std::FILE* stream, const std::string& text, std::FILE* silentStream);
    void releaseHeldOutput();
    bool checkOptions(int remaining);
    void printHelp();
    void setErrorInjection(const std::string& text);
    bool setNewVersion(const std::string& text);
    bool readParameterFile(const std::string& folder);
    // A parameter file that cannot be read or parsed, with the reader's
    // text: false, status 17.
    bool parameterFileError(const std::string& readerError);
    bool applyParameterText(const std::string& folder, const std::string& text);
    // -t, -v and -l values: false (status 17) for an empty tag, a version
    // that is not a number (digits, optionally a point and more digits), a
    // log name that is not a plain file name.
    bool addTarget(const std::string& tag);
    bool setLogName(const std::string& name);
    // Prints the zoning advice for a zoned controller: true when -z leaves
    // it out.
    bool zonedAndSkipped(const Common::shared_ptr<Core::Device>& controller);
    // The shared check of an array controller or host bus adapter.
    int checkController(const Common::shared_ptr<Core::Device>& controller, bool hostBusAdapter);
    // The backplane-revision rule; false when the enclosure is refused.
    bool backplaneRuleAllows(float minimum, float newVersion);

    struct HeldLine
    {
        std::FILE* stream;
        std::string text;
        // Where it goes when the run is silent; none: not printed then.
        std::FILE* silentStream;
    };
    bool m_holdOutput = false;
    std::vector<HeldLine> m_heldOutput;

    std::vector<std::uint8_t> m_image;
    // The summary lines of noteImageState and of the validation (SEPs not
    // found again or at another revision) for the unit being flashed.
    std::vector<std::string> m_imageNotes;
    // The handle of the image registered for the flash run.
    std::string m_imageHandle;
    std::atomic<bool> m_stopRequested{false};
    // Guards the summary texts, which the wrap-up may read while a run that
    // outlived its wait still writes them.
    mutable std::mutex m_summaryMutex;
    // The flash run's thread; it goes before anything its run uses.
    std::unique_ptr<FlashSEPCtlr> m_flashThread;
};
