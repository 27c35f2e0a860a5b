/*
 * Reads enclosure component versions along one of two command paths, chosen by matching the SEP's
 * product id against the catalogue's lists. Each path fills a zeroed buffer of the command's fixed
 * size, then runs and parses the command. It then writes one attribute per slot or element type,
 * taking the names from fixed tables sized by the commands' slot and type counts.
 */
#include "operations/discover/SepComponentVersions.h"

#include "catalogue/EnclosureCatalogue.h"
#include "commands/EnclosureVersionCommands.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "operations/AttributeWriting.h"
#include "schema/EnclosureProductId.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Operations
{

namespace
{

// Attribute names by slot of the one-command reply; the table is sized by SlotCount, so every slot
// has a name and the loop below covers them all.
constexpr std::array<const char*, ReadEnclosureSubcomponentVersions::SlotCount> SingleCommandNames = {
    ATTR_NAME_SEP_VERSION,
    ATTR_NAME_BPM_VERSION,
    ATTR_NAME_FCM_VERSION,
    ATTR_NAME_HMM_VERSION,
    ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION,
    ATTR_NAME_VORNEL_VERSION,
    ATTR_NAME_POWER_SUPPLY_VERSION,
};

// Attribute names by element type of the element page; the power supply name also appears in the
// one-command table, so either path can set it.
constexpr std::array<const char*, ReadEnclosureSubcomponentVersions2::TypeCount> ElementNames = {
    ATTR_NAME_DRIVE_BAY_VERSION,
    ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION,
    ATTR_NAME_ENCLOSURE_VERSION,
    ATTR_NAME_POWER_SUPPLY_VERSION,
    ATTR_NAME_FAN_MODULE_1_VERSION,
    ATTR_NAME_FAN_MODULE_2_VERSION,
    ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION,
    ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION,
    ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION,
    ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION,
    ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION,
    ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION,
    ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION,
    ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION,
    ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION,
    ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION,
    ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION,
    ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION,
    ATTR_NAME_MIDPLANE_LOGIC_VERSION,
    ATTR_NAME_LED_CONTROL_PSOC_VERSION,
    ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION,
    ATTR_NAME_POWER_CONVERTER_BOX_VERSION,
};

void readSingleCommandVersions(Schema::SEP& sep)
{
    std::vector<std::uint8_t> buffer(ReadEnclosureSubcomponentVersions::Size, 0);
    ReadEnclosureSubcomponentVersions versions(buffer);
    if (!versions.execute(sep) || !versions.parse())
    {
        return;
    }
    for (std::size_t slot = 0; slot < SingleCommandNames.size(); ++slot)
    {
        add(sep, SingleCommandNames[slot], versions.text(slot));
    }
}

void readTwoCommandVersions(Schema::SEP& sep)
{
    std::vector<std::uint8_t> configuration(ReadEnclosureConfigurationDiagnosticPage::Size, 0);
    ReadEnclosureConfigurationDiagnosticPage page(configuration);
    if (!page.execute(sep))
    {
        return;
    }
    // Added before the second command runs, so the SEP version stays even when the element read
    // fails.
    add(sep, ATTR_NAME_SEP_VERSION, "(1) " + page.productRevision());
    std::vector<std::uint8_t> elements(ReadEnclosureSubcomponentVersions2::Size, 0);
    // The element page is built and parsed against the configuration page's bytes, which is why
    // that page has to be read first.
    ReadEnclosureSubcomponentVersions2 versions(elements, configuration);
    if (!versions.execute(sep) || !versions.parse(configuration))
    {
        return;
    }
    for (std::size_t type = 0; type < ElementNames.size(); ++type)
    {
        add(sep, ElementNames[type], versions.text(type));
    }
}

} // namespace

void readSepComponentVersions(const Common::shared_ptr<Core::Device>& device)
{
    auto* sep = dynamic_cast<Schema::SEP*>(device.get());
    if (sep == nullptr || !sep->hasAttribute(ATTR_NAME_PRODUCT_ID))
    {
        return;
    }
    const std::string id = Common::trim(Schema::normalizeEnclosureProductId(device));
    const auto single = Catalogue::singleCommandVersionReadIds();
    // The one-command list is tested first, so an id found in both lists takes the one-command
    // path.
    if (std::find(single.begin(), single.end(), id) != single.end())
    {
        readSingleCommandVersions(*sep);
    }
    else if (id == Catalogue::twoCommandVersionReadId())
    {
        readTwoCommandVersions(*sep);
    }
}

} // namespace Operations
