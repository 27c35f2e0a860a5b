#include "engine/EngineText.h"
#include "engine/FlashSEPCtlr.h"
#include "engine/RunThreads.h"
#include "engine/TavFlash.h"

#include "common/FunctionTrace.h"
#include "common/ImageBufferRegistry.h"
#include "common/Log.h"
#include "common/Logging.h"
#include "common/OutputStreamToFile.h"

#include <algorithm>
#include <exception>
#include <new>

namespace
{

// The image a run hands to the flash operations: registered when the run
// starts, forgotten when it ends.
class RegisteredImage
{
public:
    RegisteredImage(const std::vector<std::uint8_t>& image, std::string& handle) : m_handle(handle)
    {
        m_handle = Common::ImageBufferRegistry::add(image);
    }
    ~RegisteredImage()
    {
        Common::ImageBufferRegistry::remove(m_handle);
        m_handle.clear();
    }
    RegisteredImage(const RegisteredImage&) = delete;
    RegisteredImage& operator=(const RegisteredImage&) = delete;

private:
    std::string& m_handle;
};

} // namespace

void TavFlash::flash()
{
    ocFunctionTrace("Tavero-> TavFlash::flash()");
    discover();
    if (m_query || m_discovery || m_applicable.empty() || m_flashThread)
    {
        return;
    }
    m_flashThread = std::make_unique<FlashSEPCtlr>(*this);
    const std::vector<sys::Thread*> threads{m_flashThread.get()};
    if (Device::runThreads(threads, "SEP Flash", m_flashRunWaitMs) != 0)
    {
        // Nothing was flashed: an error, not a run the user cancelled.
        printMessage(2, "The flash run could not be started.");
        m_status = 8;
    }
}

void TavFlash::Tflash()
{
    ocFunctionTrace("Tavero-> TavFlash::Tflash()");
    // The process keeps a component while the run goes on.
    OstrelComponent::instance();
    printSeparator(2, '-', 80);
    printMessage(2, "Flash started: ");
    printSeparator(2, '-', 80);
    {
        const std::lock_guard<std::mutex> lock(m_summaryMutex);
        m_summary = "\n";
        m_timedSummary = "\n";
    }
    Common::Log::addStream(2, Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToFile(true)));
    // Every stream of the library log goes when the run ends, however it
    // ends.
    struct RemoveStreams
    {
        ~RemoveStreams() { Common::Log::removeAllStreams(); }
    } removeStreams;
    const RegisteredImage image(m_image, m_imageHandle);

    // The run's status is the worst of its controllers: a refusal is not
    // lost to a later controller that went well.
    m_status = 0;
    for (const ControllerEntry& listed : m_applicable)
    {
        const ControllerEntry entry = listed;
        addSummaryLine(entry.m_info.m_name + " in slot: " + entry.m_info.m_slot + "\n");
        m_dualDomain = entry.m_dualDomain;
        const int status = entry.m_dualDomain ? flashDualDomain(entry) : flashSingleDomain(entry);
        m_status = std::max(m_status, static_cast<std::int32_t>(status));
        printSeparator(2, '-', 80);
    }
}

bool TavFlash::stopRequested() const
{
    return m_stopRequested.load();
}

std::set<std::string> TavFlash::plannedSeps(const ControllerEntry& entry, const std::string& productId,
                                            const std::string& port)
{
    std::set<std::string> planned;
    for (const EnclosureEntry& enclosure : entry.m_info.m_enclosures)
    {
        if (!enclosure.m_anyToFlash)
        {
            continue;
        }
        for (const SepEntry& sep : enclosure.m_seps)
        {
            const bool inUnit = productId.empty() ? sep.m_activePort == port : sep.m_productId == productId;
            if (sep.m_toFlash && inUnit && !sep.m_uniqueId.empty())
            {
                planned.insert(sep.m_uniqueId);
            }
        }
    }
    return planned;
}

void TavFlash::recordStoppedUnit(const std::string& line, int seps, UnitOutcome& outcome)
{
    printMessage(2, "The flash run was stopped before %s.", line.c_str() + 2);
    m_sepsFailed += seps;
    outcome.failed = true;
    addSummaryLine(line + " - SEPs not flashed: the flash run was stopped.\n");
}

void TavFlash::finishFlashRun()
{
    if (!m_flashThread || !m_flashThread->isRunning())
    {
        return;
    }
    // The run outlived the host's wait. It is never left to run on into a
    // finished engine: it finishes the flash in progress (its SEPs restart
    // and background activity resumes), flashes nothing more, and ends.
    printMessage(2, "The flash run is still going after the wait; it stops after the flash in progress.");
    m_stopRequested = true;
    while (m_flashThread->isRunning())
    {
        try
        {
            m_flashThread->wait(Device::WaitSliceMs);
        }
        catch (const std::exception& error)
        {
            util::print("runThreads: wrap-up wait: %s: %s", "SEP Flash", error.what());
        }
    }
    addSummaryLine("\t - The flash run outlived the wait and was stopped after the flash in progress.\n");
}
