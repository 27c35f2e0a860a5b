/*
 * Ends an enclosure flash run and turns its state into one return code and a closing message.
 * wrapUp runs once; later calls return the stored m_status. A query, a discovery or a run with no
 * applicable device is reported by printVerdict from m_versionVerdict. Any other run is reported
 * by printFlashOutcome from the flashed and failed flags and the run status. The closing line
 * carries " with return code N", the form ComponentLogTail::showLine reads back.
 */
#include "engine/EngineText.h"
#include "engine/TavFlash.h"

#include "catalogue/EnclosureCatalogue.h"
#include "common/FunctionTrace.h"

namespace
{

constexpr const char* EngineTitle = "ZKE Storage Enclosure ROM Flash";

// Each line of the text as a message of its own, so that no length limit of
// one message cuts a long summary.
void printLines(TavFlash& engine, int type, const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        engine.printMessage(type, "%s", text.substr(start, stop - start).c_str());
        // Example: for the text "a", newline, "b", newline, it prints "a" then "b"; after the last
        // newline start equals the size, so no empty message follows.
        start = stop + 1;
    }
}

} // namespace

int TavFlash::wrapUp()
{
    ocFunctionTrace("Tavero-> TavFlash::wrapUp()");
    // m_status is overwritten with the final code below, so a repeated call returns that code
    // without printing again.
    if (m_wrappedUp)
    {
        return m_status;
    }
    m_wrappedUp = true;
    finishFlashRun();
    printSeparator(1, '-', 80);

    int code = 0;
    // An empty m_applicable list is judged as a verdict even on a flash run.
    if (m_query || m_discovery || m_applicable.empty())
    {
        code = printVerdict();
    }
    else
    {
        code = printFlashOutcome();
    }

    printMessage(1, "\n");
    const std::string date = formatLocalDate();
    if (m_query || m_discovery)
    {
        printMessage(1, "%s: Completed discovery with return code %d: %s\n", EngineTitle, code, date.c_str());
    }
    else
    {
        printMessage(1, "%s: Completed with return code %d: %s\n", EngineTitle, code, date.c_str());
    }
    printSeparator(1, '-', 80);
    // Until here m_status holds the run status that printFlashOutcome reads; from here on it holds
    // the code just returned.
    m_status = code;
    return code;
}

int TavFlash::printVerdict()
{
    struct Verdict
    {
        int verdict;
        int type;
        const char* lines[2];
    };
    // Each row maps an m_versionVerdict value to its message lines and message type; the verdict
    // value itself is the return code, and a null line is skipped.
    static const Verdict Verdicts[] = {
        {0, 1, {"Device has lower firmware version.\n", " - Needs upgrade.\n"}},
        {2,
         1,
         {"Device has same firmware version.\n",
          " - If you want to reflash, please re-run OC with -f option.\n"}},
        {4,
         1,
         {"Device has higher firmware version.\n",
          " - If you want to downgrade, please re-run OC with -f/-g option.\n"}},
        {5, 2, {"No applicable device found.\n", nullptr}},
    };
    for (const Verdict& row : Verdicts)
    {
        if (row.verdict != m_versionVerdict)
        {
            continue;
        }
        for (const char* line : row.lines)
        {
            if (line != nullptr)
            {
                printMessage(row.type, "%s", line);
            }
        }
        return row.verdict;
    }
    // A verdict with no row, such as 1 or 3, is a discovery error and returns 8.
    printMessage(2, "Discovery error.\n");
    return 8;
}

int TavFlash::printFlashOutcome()
{
    if (m_sepsFlashed > 0 || m_sepsFailed > 0)
    {
        printMessage(2, "Flash Summary: #######################################################");
        printMessage(3, "\n\n\nFlash Summary: #######################################################");
        // The summaries are read under m_summaryMutex; the summary goes to message types 0 and 3,
        // the timed summary to type 1.
        const std::lock_guard<std::mutex> lock(m_summaryMutex);
        printLines(*this, 0, m_summary);
        printLines(*this, 3, m_summary);
        printLines(*this, 1, m_timedSummary);
    }
    // A controller that refused its flash (a run status above 6) failed as
    // much as one whose SEPs did not take the image.
    const bool refused = m_status > 6;
    int code = 0;
    // The order decides the code: flashed with any failure or refusal gives 14, flashed alone
    // gives 0, and failed alone gives 8. A refusal with nothing flashed or failed keeps its run
    // status, and anything else is a cancel, 6.
    if (m_anyFlashed && (m_anyFailed || refused))
    {
        printMessage(2, "######### Device flash operation failed for one or more SEPs #########");
        printMessage(3, "######### Device flash operation failed for one or more SEPs #########");
        code = 14;
    }
    else if (m_anyFlashed)
    {
        printMessage(2, "###################### Device flash Successful #######################");
        printMessage(3, "###################### Device flash Successful #######################");
        code = 0;
    }
    else if (m_anyFailed)
    {
        printMessage(2, "##################### Device flash Unsuccessful ######################");
        printMessage(3, "##################### Device flash Unsuccessful ######################");
        code = 8;
    }
    else if (m_status > 6)
    {
        printMessage(1, "Installation error.");
        code = m_status;
    }
    else
    {
        printMessage(1, "Installation cancelled by user.");
        code = 6;
    }
    // The reset warning is printed only when at least one SEP flashed and the tag list text equals
    // the SAS switch product id.
    if (m_sepsFlashed > 0 && tagListText() == Catalogue::sasSwitchProductId())
    {
        printMessage(2, "It is necessary to reset your SAS switch for the new firmware to take effect.\n");
        printMessage(
            2, "** WARNING ** Resetting your SAS switch will disconnect the path through that switch.\n");
        printMessage(2,
                     "Devices which do not have redundant connections will be disconnected from their host "
                     "systems.\n");
        printMessage(
            2, "For non-redundant configurations, ZK recommends resetting your SAS switch device during "
               "scheduled downtime.\n");
        printMessage(2, "Please consult your product documentation for additional details.\n");
    }
    return code;
}
