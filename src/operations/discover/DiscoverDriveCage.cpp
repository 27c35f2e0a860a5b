/*
 * Sends Sense Bus Parameters for each box of a storage enclosure and turns each reply into a
 * DriveCage device, published below the enclosure with its drive map, port name, inquiry texts and
 * bay count. A box whose command fails republishes its known cages through keepChildren instead,
 * and only the first such failure is written into the returned result. getBoxPortName looks up the
 * controller above the enclosure to choose between long connector names and the short port text.
 */
#include "operations/discover/DiscoverDriveCage.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/ExecuteAndReport.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/CommonDiscoveryFilter.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/MultiPathFields.h"
#include "schema/DriveCage.h"
#include "schema/StorageEnclosure.h"
#include "sysmod/FixedFieldText.h"

namespace Operations
{

namespace
{

// Publishes a copy of each cage of the box that the enclosure holds, so
// that the re-enumeration keeps them and the drives below them.
void keepCagesOfBox(DiscoverDriveCage& operation, Schema::StorageEnclosure& enclosure,
                    const Schema::StorageEnclosure::Box& box)
{
    // A cage belongs to the box when both its bus byte and its cage byte equal the box pair's
    // first and second members. Cages of other boxes are left to their own box's iteration.
    keepChildren<Schema::DriveCage>(operation, enclosure,
                                    [&box](const Schema::DriveCage& cage) {
                                        return cage.GetBusByte() == box.first &&
                                               cage.GetCageByte() == box.second;
                                    });
}

} // namespace

std::string getBoxPortName(Core::Device& enclosure, const SENSE_BUS_PARAMETERS& reply)
{
    // The search starts at the enclosure's parent. When no controller is found, longNames is false
    // and portText is asked for the short form.
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(enclosure.GetParent());
    const bool longNames =
        controller && controller->isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    return MultiPathFields(reply).portText(longNames);
}

DiscoverDriveCage::DiscoverDriveCage() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverDriveCage::name() const
{
    return OPERATION_DISCOVER_DRIVE_CAGES;
}

Core::DeviceOperation::EnAction DiscoverDriveCage::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverDriveCage::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new CommonDiscoveryFilter());
}

Core::OperationReturn DiscoverDriveCage::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    for (const Schema::StorageEnclosure::Box& box : enclosure.GetBoxes())
    {
        // The parameter packs the box with the cage byte (box.second) in bits 8 to 15 and the bus
        // byte in bits 0 to 7, e.g. bus 2 and cage 1 give 0x0102. The cast widens the byte before
        // the shift.
        SenseControllerCommand<SenseBusParametersTrait> busParameters(
            static_cast<std::uint32_t>(box.second) << 8 | box.first);
        if (!busParameters.execute(enclosure))
        {
            // Nothing says what the box holds now: its cage stays as it was.
            if (result.isSuccess())
            {
                ExecuteAndReportDetail::reportFailure(busParameters, result);
            }
            keepCagesOfBox(*this, enclosure, box);
            continue;
        }
        const SENSE_BUS_PARAMETERS& reply = *busParameters.reply();
        const SenseBusParametersBusMap driveMap(enclosure, busParameters.reply());
        // The shared_ptr on the next line takes ownership of this pointer. The raw cage pointer is
        // kept only to set attributes through the concrete type.
        auto* cage = new Schema::DriveCage(box.first, box.second, getBoxPortName(enclosure, reply), driveMap);
        Common::shared_ptr<Core::Device> device(cage);
        const BOX_INQUIRY_DATA& inquiry = reply.boxInquiryData;
        // The inquiry fields are fixed-width arrays, so each is converted with its own size.
        add(*cage, ATTR_NAME_PRODUCT_ID, fixedFieldToString(inquiry.sProductID, sizeof(inquiry.sProductID)));
        add(*cage, ATTR_NAME_VENDOR_ID, fixedFieldToString(inquiry.sVendorID, sizeof(inquiry.sVendorID)));
        add(*cage, ATTR_NAME_FIRMWARE_REVISION,
            fixedFieldToString(inquiry.sProductRevision, sizeof(inquiry.sProductRevision)));
        add(*cage, ATTR_NAME_DRIVE_BAYS, Common::uintToString(reply.bBayCount));
        add(*cage, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
        publish(enclosure, device);
    }
    return result;
}

} // namespace Operations
