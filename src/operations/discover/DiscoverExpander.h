#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorStorageEnclosure.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations
{

// Finds the SAS expanders an array controller reports: those of no box below
// the controller, those of a box below the box's enclosure. An enclosure
// takes the expanders its box's bus parameters list (at most the 16 the
// reply holds), or, when the box lists none or cannot be read, those whose
// identify reply names its box. Each expander carries the port, box,
// vendor, product id, revision, WWID and active path of its Identify
// Physical Drive reply.
//
// The walk stops at the first expander whose identify fails and reports it;
// the expanders of the parent that this run did not reach stay as they were.
// Not enabled by default: it runs where a client allows it.
class DiscoverExpander : public Schema::VisitorArrayController,
                         public Schema::VisitorStorageEnclosure,
                         public Core::DeviceOperation
{
public:
    // The box byte of expanders that belong to no box.
    static constexpr std::uint8_t NoBox = 0xFF;

    DiscoverExpander();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

    // The expander walk below the parent: with device numbers, those listed;
    // without, those whose identify reply names the box.
    Core::OperationReturn createExpanders(Core::Device& parent, Interface::SysMod::BMICDevice& transport,
                                          const std::string& controllerPath, std::uint8_t box,
                                          std::span<const std::uint16_t> deviceNumbers);

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
