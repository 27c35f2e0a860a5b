/*
 * Turns a controller's attributes into a display name. The catalogue's display-name pairs are
 * copied once into a static map guarded by a mutex. The lookup by controller name happens under
 * the lock, and the identifier fallback runs after the lock is released, since it reads only the
 * controller.
 */
#include "operations/discover/ControllerMarketingName.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/Map.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

#include <mutex>

namespace Operations
{

namespace
{

using TextMap = Common::map<std::string, std::string>;

// Filled on the first call and kept; looking a name up changes the map's
// one-entry cache, so readers take the lock.
struct DisplayNames
{
    std::mutex m_mutex;
    TextMap m_byControllerName;

    void fill()
    {
        for (const Catalogue::NamePair& row : Catalogue::controllerDisplayNames())
        {
            // insert keeps the first pair for a controller name listed twice.
            m_byControllerName.insert(TextMap::value_type(std::string(row.key), std::string(row.value)));
        }
    }
};

DisplayNames& displayNames()
{
    static DisplayNames instance;
    return instance;
}

} // namespace

std::string controllerMarketingName(const Core::AttributeSource& controller)
{
    DisplayNames& names = displayNames();
    {
        std::lock_guard lock(names.m_mutex);
        // Emptiness doubles as "not filled yet"; an empty catalogue is read again on every call.
        if (names.m_byControllerName.empty())
        {
            names.fill();
        }
        // Tested after the fill so the map is built on the first call whatever the controller
        // holds.
        if (!controller.hasAttribute(ATTR_NAME_CONTROLLER_NAME))
        {
            return DefaultMarketingName;
        }
        auto found = names.m_byControllerName.find(controller.getAttributeString(ATTR_NAME_CONTROLLER_NAME));
        if (found != names.m_byControllerName.end())
        {
            return found->second;
        }
    }
    if (!controller.hasAttribute(ATTR_NAME_CONTROLLER_VENDOR_ID) ||
        !controller.hasAttribute(ATTR_NAME_CONTROLLER_PRODUCT_ID))
    {
        return DefaultMarketingName;
    }
    // Each part is trimmed before the join: vendor " VEN ", family " F " and product "PRD " give
    // "VEN F PRD"; without a family the result is "VEN PRD".
    std::string result = Common::trim(controller.getAttributeString(ATTR_NAME_CONTROLLER_VENDOR_ID));
    if (controller.hasAttribute(ATTR_NAME_FAMILY_ID))
    {
        result += " " + Common::trim(controller.getAttributeString(ATTR_NAME_FAMILY_ID));
    }
    result += " " + Common::trim(controller.getAttributeString(ATTR_NAME_CONTROLLER_PRODUCT_ID));
    return result;
}

} // namespace Operations
