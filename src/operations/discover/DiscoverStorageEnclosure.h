#pragma once

#include "commands/SubsystemBusEnclosureLayouts.h"
#include "common/List.h"
#include "common/Map.h"
#include "core/DeviceOperation.h"
#include "operations/discover/EnclosureHealth.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorHostBusAdapter.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>
#include <set>
#include <string>

namespace Operations
{

// Finds the storage enclosures cabled to an array controller or a CSMI host
// bus adapter.
//
// Behind a controller: Identify Controller gives the number of boxes; boxes
// 0 to 15 are probed with Sense Bus Parameters until that many answered
// present. Each present box is published as an enclosure keyed by its
// chassis serial number (or the controller's unique id), box number and
// selector, with its identity, health, cabling, path list and backplane
// attributes; a box whose key an enclosure of this visit already has is
// merged into it. Enclosures the controller no longer reports are removed.
// A failed Identify Controller, or a failed Sense Bus Parameters of a box,
// is reported in the result and keeps the enclosures it would have
// reported: the whole branch, or those that covered the box.
//
// Behind an adapter: the adapter's device paths are grouped by the expander
// they hang on; each expander cabled to an adapter port and each expander
// cascaded below it gives one enclosure per SEP that answers INQUIRY, with
// the SEP held inside it for the SEP discovery and the cascade depth as its
// box. The walk keeps a visited set and stops below MaxCascadeDepth.
class DiscoverStorageEnclosure : public Schema::VisitorArrayController,
                                 public Schema::VisitorHostBusAdapter,
                                 public Core::DeviceOperation
{
public:
    // Cascade levels below an adapter port that the adapter walk follows.
    static constexpr unsigned MaxCascadeDepth = 16;

    using PathGroups = Common::map<std::string, Common::list<std::string>>;
    using DeviceList = Common::list<Common::shared_ptr<Core::Device>>;

    DiscoverStorageEnclosure();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // Creates the enclosure of a box present (or adds the box to the
    // enclosure of this visit with the same key).
    void createEnclosureForBox(Schema::ArrayController& controller, std::uint8_t box, std::uint8_t selector,
                               const SENSE_BUS_PARAMETERS& reply, Common::list<std::string>& keys,
                               DeviceList& known);
    // A box whose bus parameters could not be read: the enclosures of the
    // last pass that cover it are kept; true when there was one.
    bool keepEnclosuresOfBox(Schema::ArrayController& controller, std::uint8_t box, std::uint8_t selector,
                             Common::list<std::string>& keys, DeviceList& known);
    // Adds a box whose key an enclosure of this visit already has.
    void mergeBox(Schema::ArrayController& controller, const std::string& key, std::uint8_t box,
                  std::uint8_t selector, const EnclosureHealth& health);
    void createCsmiEnclosures(Schema::HostBusAdapter& adapter, const std::string& groupKey,
                              const PathGroups& groups, const PathGroups& cascade, unsigned depth,
                              std::set<std::string>& visited);
    void removeStaleEnclosure(Schema::ArrayController& controller,
                              Common::shared_ptr<Core::Device> enclosure);
    // Publishes a copy of an enclosure already in the tree, so that it stays.
    void keepEnclosure(Schema::ArrayController& controller,
                       const Common::shared_ptr<Core::Device>& enclosure);
};

// Sets ATTR_NAME_BACKPLANE_PIC_PRESENT: whether one of the box's listed SEP
// device types (at most 16) is a backplane microcontroller (type 5); with
// one, adds its application and boot loader versions, whether it runs its
// boot loader, and its product name.
void publishBackplanePicAttributes(Core::Device& enclosure, const SENSE_BUS_PARAMETERS& reply);

} // namespace Operations
