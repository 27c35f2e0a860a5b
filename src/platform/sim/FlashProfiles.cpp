/*
 * Builds the JSON topology documents of the named flash-run machines. enclosure and controller
 * assemble the enclosure and adapter objects, controllerModel picks PCI ids out of the controller
 * catalogue, and flashProfileJson chooses the layout by name, adds the dual-domain flag where the
 * layout needs it, and wraps the single adapter in an "adapters" array. The SEP product ids are
 * read from catalogue entries by their position, so these documents follow the catalogue's order.
 */
#include "platform/sim/FlashProfiles.h"

#include "catalogue/ControllerCatalogue.h"
#include "catalogue/EnclosureCatalogue.h"
#include "platform/sim/CatalogueText.h"

#include <nlohmann/json.hpp>

namespace Platform::Sim
{

namespace
{

using Json = nlohmann::json;

std::string de24Sep()
{
    // Takes the product family at index 6 of the catalogue list, so the result changes if that
    // list is reordered.
    return unpaddedProductId(Catalogue::productFamilies()[6].productId);
}

std::string dm1Sep()
{
    return unpaddedProductId(Catalogue::flashModels()[0].productId);
}

Json enclosure(int number, const char* product, const std::string& sep, const char* revision,
               const std::vector<std::string>& ports)
{
    // Every enclosure is "raid1.enc<number>" with 12 bays, of which only bays 1 and 2 hold drives;
    // the SEP object pairs the product id with the revision a flash starts from.
    return {{"id", "raid1.enc" + std::to_string(number)},
            {"product", product},
            {"bays", 12},
            {"ports", ports},
            {"sep", {{"product", sep}, {"revision", revision}}},
            {"drives", Json::array({{{"bay", 1}}, {{"bay", 2}}})}};
}

Json controller(const Catalogue::PciIds& ids, const char* firmware, Json enclosures)
{
    // The controller id is always "raid1", and both ports are listed with 4 phys each, whichever
    // of them the enclosures actually use.
    return {{"id", "raid1"},
            {"kind", "raidController"},
            {"product", "SR-9300"},
            {"firmware", firmware},
            {"pci",
             {{"vendor", pciIdText(ids.vendorId)},
              {"device", pciIdText(ids.deviceId)},
              {"subsystemVendor", pciIdText(ids.subsystemVendorId)},
              {"subsystemId", pciIdText(ids.subsystemId)}}},
            {"ports", Json::array({{{"name", "1E"}, {"phys", 4}}, {{"name", "2E"}, {"phys", 4}}})},
            {"enclosures", std::move(enclosures)}};
}

// The catalogue's controller model of that name.
Catalogue::PciIds controllerModel(std::string_view name)
{
    // Returns the first model whose name matches; when none matches, it falls back to the
    // simulated RAID controller's ids rather than failing.
    for (const Catalogue::ControllerModel& model : Catalogue::controllerModels())
    {
        if (model.name == name)
        {
            return {model.vendorId, model.deviceId, model.subsystemVendorId, model.subsystemId};
        }
    }
    return Catalogue::simulatedRaidController();
}

} // namespace

std::string flashProfileJson(std::string_view name)
{
    const std::vector<std::string> first{"1E"};
    const std::vector<std::string> second{"2E"};
    const std::vector<std::string> both{"1E", "2E"};
    Json adapter;
    if (name == "single-domain")
    {
        // Enclosure numbers follow list order, so enc1 to enc3 are the DE-24 boxes and enc4 is the
        // DM-1.
        adapter = controller(Catalogue::simulatedRaidController(), "5.10.0.0",
                             {enclosure(1, "DE-24", de24Sep(), "2.10", first),
                              enclosure(2, "DE-24", de24Sep(), "2.10", first),
                              enclosure(3, "DE-24", de24Sep(), "2.10", first),
                              enclosure(4, "DM-1", dm1Sep(), "1.40", second)});
        // A controller able to run dual domain reports the paths of its SEPs
        // however they are cabled.
        adapter["controller"] = {{"dualDomain", true}};
    }
    else if (name == "dual-domain")
    {
        adapter = controller(Catalogue::simulatedRaidController(), "5.10.0.0",
                             {enclosure(1, "DE-24", de24Sep(), "2.10", both),
                              enclosure(2, "DE-24", de24Sep(), "2.10", both),
                              enclosure(3, "DM-1", dm1Sep(), "1.40", both)});
        adapter["controller"] = {{"dualDomain", true}};
    }
    else if (name == "critical-gate")
    {
        // This profile gets no "controller" object, so it has no dual-domain flag.
        adapter = controller(controllerModel("ATTR_VALUE_CONTROLLER_NAME_CEDAR"), "4.11.0.0",
                             {enclosure(1, "DE-24", de24Sep(), "2.10", first)});
    }
    else
    {
        return std::string();
    }
    // Indented by two spaces so the text stays readable when it is written out or compared.
    return Json{{"adapters", Json::array({std::move(adapter)})}}.dump(2);
}

} // namespace Platform::Sim
