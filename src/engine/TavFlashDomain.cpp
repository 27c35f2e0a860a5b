/*
 * Decides whether the SEPs found behind the controllers form a single or a dual domain, and logs
 * each SEP's attributes on the way. checkDomainConfiguration walks the SEP list once. It records
 * every active path port into m_activePorts and counts tagged SEPs per active port and per (port,
 * box) location. logAttributes and logAttribute print a device's attributes in readable form, with
 * the vocabulary prefixes dropped from names and values.
 */
#include "engine/EngineText.h"
#include "engine/TavFlash.h"

#include "common/FunctionTrace.h"
#include "common/NulEscape.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace
{

const std::array<const char*, 4> DomainPorts = {"1E", "2E", "3E", "4E"};
const std::array<const char*, 2> DomainBoxes = {"1", "2"};

} // namespace

int TavFlash::checkDomainConfiguration(Core::DeviceList& sepList)
{
    // Reset on each call so that a single-domain result never keeps an earlier dual flag.
    m_dualDomain = false;
    // Tagged SEPs per active port, and per (port, box) location.
    std::map<std::string, int> activePortCounts;
    std::map<std::pair<std::string, std::string>, int> locationCounts;
    int number = 1;
    for (const Common::shared_ptr<Core::Device>& sep : sepList)
    {
        printMessage(1, "========== SEP %d ==========", number++);
        logAttributes(sep);
        const std::string activePort = sep->getAttributeString(ATTR_NAME_ACTIVE_PATH_PORT);
        // Every SEP's active port is recorded, tagged or not; only the counts below are limited to
        // tagged products.
        m_activePorts.insert(activePort);
        const std::string port = sep->getAttributeString(ATTR_NAME_PORT);
        const std::string box = sep->getAttributeString(ATTR_NAME_BOX);
        if (isTaggedProduct(util::trim(sep->getAttributeString(ATTR_NAME_PRODUCT_ID))))
        {
            ++activePortCounts[activePort];
            ++locationCounts[{port, box}];
        }
    }
    printMessage(1, " \n");

    bool equalActivePorts = false;
    // Dual needs two of the four known ports with the same non-zero tagged count, e.g. 1E and 3E
    // with 2 each. operator[] inserts zero for ports never seen, which the non-zero test excludes.
    for (std::size_t a = 0; a < DomainPorts.size(); ++a)
    {
        for (std::size_t b = a + 1; b < DomainPorts.size(); ++b)
        {
            const int first = activePortCounts[DomainPorts[a]];
            equalActivePorts = equalActivePorts || (first != 0 && first == activePortCounts[DomainPorts[b]]);
        }
    }
    bool pairedLocation = false;
    for (const char* port : DomainPorts)
    {
        for (const char* box : DomainBoxes)
        {
            // A location holding exactly two tagged SEPs counts; one or three do not.
            pairedLocation = pairedLocation || locationCounts[{port, box}] == 2;
        }
    }
    if (equalActivePorts && pairedLocation)
    {
        printMessage(1, "Found Dual Domain Configuration *****");
        m_dualDomain = true;
        return 2;
    }
    printMessage(1, "Found Single Domain Configuration *****");
    return 1;
}

void TavFlash::logAttributes(const Common::shared_ptr<Core::Device>& device)
{
    for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
    {
        logAttribute(it->first, it->second.toString());
    }
}

void TavFlash::logAttribute(const std::string& name, const std::string& value)
{
    ocFunctionTrace("Tavero-> TavFlash::logAttribute(string, string)");
    // The name loses its prefix first because the value then drops the bare name plus an
    // underscore. The name's underscores become spaces only after that, so the value's name prefix
    // still matches.
    std::string shownName = stripPrefix(name, "ATTR_NAME_");
    const std::string shownValue =
        Common::escapeNul(stripPrefix(stripPrefix(value, "ATTR_VALUE_"), shownName + "_"));
    std::replace(shownName.begin(), shownName.end(), '_', ' ');
    printMessage(1, "   %s = %s", shownName.c_str(), shownValue.c_str());
}
