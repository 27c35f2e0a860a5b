/*
 * Links an array to the physical drives named in its data, spare and transient data drive maps.
 * Each map uses its own association name, and both the array and the drive get the link.
 * Candidates are searched below the array's parent controller. In a pass, narrow turns a map's set
 * bits into drive numbers so only those candidates are tested. test then checks the bit at the
 * candidate's device number.
 */
#include "operations/associate/AssociationArrayPhysicalDrive.h"

#include "commands/DriveMap.h"
#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/associate/DrivesNumbered.h"
#include "schema/Array.h"
#include "schema/PhysicalDrive.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Operations
{

namespace
{

using Common::shared_ptr;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

// A drive whose number is set in one of the array's drive maps. Only the
// drives of the set numbers are tested.
class ArrayDriveMapPredicate : public Predicate, public Core::DeviceAssociationOperation::CandidateNarrowing
{
public:
    using MapOf = const DriveMap& (Schema::Array::*)() const;

    // m_map is a pointer to a member function of Schema::Array, so one predicate class serves all
    // three maps.
    ArrayDriveMapPredicate(const char* association, MapOf map)
        : Predicate(association, DEVICE_GETS_IT | CANDIDATE_GETS_IT), m_map(map)
    {
    }

    bool test(shared_ptr<Core::Device> device, shared_ptr<Core::Device> candidate) const override
    {
        const auto* array = dynamic_cast<const Schema::Array*>(device.get());
        const auto* drive = dynamic_cast<const Schema::PhysicalDrive*>(candidate.get());
        // If either side is not of the expected schema type, the result is false rather than an
        // error.
        return array != nullptr && drive != nullptr && (array->*m_map)().isSet(drive->GetDeviceNumber());
    }

    std::optional<Core::CandidateIndex::Positions>
    narrow(const shared_ptr<Core::Device>& device,
           const Core::CandidateIndex::Candidates& candidates) const override
    {
        std::vector<std::uint64_t> numbers;
        if (const auto* array = dynamic_cast<const Schema::Array*>(device.get()))
        {
            // The set bits, least significant first in each byte.
            const auto bytes = (array->*m_map)().bytes();
            // Reading stops at the smaller of the map's stated length and the bytes actually
            // present, so a short map is never indexed past its end.
            const std::size_t length = std::min<std::size_t>((array->*m_map)().mapLength(), bytes.size());
            for (std::size_t byte = 0; byte < length; ++byte)
            {
                // Zero bytes are skipped outright. For example, byte 1 holding 0x05 has bits 0 and
                // 2 set, giving drive numbers 8 and 10.
                for (unsigned bit = 0; bytes[byte] != 0 && bit < 8; ++bit)
                {
                    if ((bytes[byte] >> bit) & 1)
                    {
                        numbers.push_back(byte * 8 + bit);
                    }
                }
            }
        }
        // A device that is not a Schema::Array gives no numbers, so drivesNumbered receives an
        // empty list.
        return drivesNumbered(candidates, numbers);
    }

private:
    MapOf m_map;
};

} // namespace

AssociationArrayPhysicalDrive::AssociationArrayPhysicalDrive()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationArrayPhysicalDrive::name() const
{
    return OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationArrayPhysicalDrive::visit(Core::Device& device)
{
    const shared_ptr<Core::Device> array = device.GetSharedPtr();
    Predicates predicates;
    predicates.push_back(shared_ptr<Predicate>(
        new ArrayDriveMapPredicate(ASSOCIATION_DATA_DRIVE, &Schema::Array::GetDataDriveMap)));
    predicates.push_back(shared_ptr<Predicate>(
        new ArrayDriveMapPredicate(ASSOCIATION_SPARE_DRIVE, &Schema::Array::GetSpareDriveMap)));
    predicates.push_back(shared_ptr<Predicate>(new ArrayDriveMapPredicate(
        ASSOCIATION_TRANSIENT_DATA_DRIVE, &Schema::Array::GetTransientDataDriveMap)));
    // Three predicates in one call, so each candidate drive is tested against all three maps in a
    // single search below the controller.
    associateWith(array, predicates, Core::findParentController(array));
    return Core::OperationReturn();
}

} // namespace Operations
