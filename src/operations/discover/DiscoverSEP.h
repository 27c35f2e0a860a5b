#pragma once

#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"
#include "schema/SEP.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorStorageEnclosure.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations
{

// Finds the storage enclosure processors of an array controller (those of no
// box) or of one storage enclosure, and publishes each with the identity the
// flash selects it by: product id, revision, WWID, port, box, active path and
// device number, each from the controller's Identify Physical Drive reply.
//
// An enclosure of an array controller takes its SEPs from the device numbers
// its box's bus parameters list, when every one of them is a SEP the
// controller reports (a listed SEP whose identify fails is left out);
// otherwise, and on the controller itself, every SEP the controller reports
// is identified and those of another box are left out (one whose identify
// fails is left out too, its failure reported). When the box's bus
// parameters cannot be read, the failure is reported and the enclosure keeps
// the SEPs it had. An enclosure of a host bus adapter publishes the SEP its
// discovery found.
class DiscoverSEP : public Schema::VisitorArrayController,
                    public Schema::VisitorStorageEnclosure,
                    public Core::DeviceOperation
{
public:
    // The box byte of SEPs that belong to no box.
    static constexpr std::uint8_t NoBox = 0xFF;

    DiscoverSEP();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // The SEP walk below the parent: listed when device numbers are given
    // and all of them are the controller's SEPs, else full.
    Core::OperationReturn createSeps(Core::Device& parent, const Common::shared_ptr<Core::Device>& controller,
                                     Interface::SysMod::BMICDevice& transport,
                                     const std::string& controllerPath, std::uint8_t box,
                                     std::span<const std::uint16_t> deviceNumbers);
    // Identifies one SEP and publishes it below the parent; with the box
    // test, a SEP of another box is left out.
    Core::OperationReturn publishSepAttributes(Core::Device& parent, const Core::Device& controller,
                                               Interface::SysMod::BMICDevice& transport,
                                               const Common::shared_ptr<Core::Device>& sep, std::uint8_t box,
                                               bool boxTest);
};

} // namespace Operations
