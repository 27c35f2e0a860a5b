/*
 * Sets the marketing name attribute of an enclosure or SEP device from catalogue tables keyed by
 * product id. Each table lives in a function-local static NameTable, created on its first call. A
 * device with no product id, or one whose id has no row, keeps the default name.
 */
#include "operations/discover/EnclosureMarketingName.h"

#include "catalogue/EnclosureCatalogue.h"
#include "common/Map.h"
#include "core/vocabulary/AttributeNames.h"
#include "schema/EnclosureProductId.h"

#include <mutex>
#include <span>

namespace Operations
{

namespace
{

using TextMap = Common::map<std::string, std::string>;

constexpr char DefaultEnclosureName[] = "Storage Enclosure";
constexpr char DefaultSepName[] = "SEP";

// A display-name table by product id, filled from the catalogue on first
// use. Look-ups change the map's one-entry cache, so readers take the lock.
class NameTable
{
public:
    explicit NameTable(std::span<const Catalogue::NamePair> rows) : m_rows(rows) {}

    // False when the product id has no row.
    bool find(const std::string& productId, std::string& name)
    {
        std::lock_guard lock(m_mutex);
        // The map is filled under the lock on the first look-up; a catalogue with no rows leaves
        // it empty, so the fill is tried again on every call.
        if (m_names.empty())
        {
            for (const Catalogue::NamePair& row : m_rows)
            {
                m_names.insert(TextMap::value_type(std::string(row.key), std::string(row.value)));
            }
        }
        const auto it = m_names.find(productId);
        if (it == m_names.end())
        {
            return false;
        }
        // On a miss the name is left unchanged, so callers preset the default.
        name = it->second;
        return true;
    }

private:
    std::span<const Catalogue::NamePair> m_rows;
    std::mutex m_mutex;
    TextMap m_names;
};

NameTable& enclosureNames()
{
    static NameTable table(Catalogue::enclosureDisplayNames());
    return table;
}

NameTable& sepNames()
{
    static NameTable table(Catalogue::sepDisplayNames());
    return table;
}

} // namespace

void getEnclosureMarketingName(const Common::shared_ptr<Core::Device>& enclosure)
{
    std::string name = DefaultEnclosureName;
    // The raw product id is tried first; only on a miss is the normalized id looked up, and a
    // second miss keeps the default.
    if (enclosure->hasAttribute(ATTR_NAME_PRODUCT_ID) &&
        !enclosureNames().find(enclosure->getAttributeString(ATTR_NAME_PRODUCT_ID), name))
    {
        enclosureNames().find(Schema::normalizeEnclosureProductId(enclosure), name);
    }
    // The name is set even when both look-ups miss, so the enclosure carries a marketing name
    // after every call.
    enclosure->setAttribute(Core::Attribute(ATTR_NAME_MARKETING_NAME, name));
}

void getSepMarketingName(Core::Device& sep)
{
    std::string name = DefaultSepName;
    if (sep.hasAttribute(ATTR_NAME_PRODUCT_ID))
    {
        sepNames().find(sep.getAttributeString(ATTR_NAME_PRODUCT_ID), name);
    }
    sep.addAttribute(Core::Attribute(ATTR_NAME_MARKETING_NAME, name));
}

} // namespace Operations
