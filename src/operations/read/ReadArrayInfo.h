#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArray.h"

#include <string>

namespace Operations
{

// Works out what an array's drives and logical drives add up to and
// publishes it on the array: label, status, the size and block geometry of
// its data drives, hot-plug, boot connector and predictive spare rebuild
// marks, free and used space, gaps and alignment, and its type.
//
// Top-down pass: Identify Physical Drive for the data drives (a failure
// stays local: the drive counts as unusable) and Sense Logical Drive Status
// and Configuration for each logical drive (reported into the result; a
// failure ends the loop and leaves the array's status unwritten). Bottom-up
// pass: only the array type, from the types its logical drives carry.
class ReadArrayInfo : public Schema::VisitorArray,
                      public Core::CapabilityPublisher,
                      public Core::DeviceOperation
{
public:
    ReadArrayInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Array& array) override;

    // Identify Physical Drive of the data drives: blocks, reserved blocks,
    // block size, alignment, interface and recording texts. Answers whether
    // every data drive answered and is usable; sets erasing when one is
    // being erased.
    bool readDriveProperties(Schema::Array& array, bool& erasing);
    void readArrayNumberAndLabel(Schema::Array& array);
    // The logical drives' layout on the drives: gaps, alignment, the next
    // data offset, free and used space, and the states any one logical
    // drive gives the whole array.
    void readSpaceAndAlignment(Schema::Array& array, bool propsFailed, bool& erasing, bool& initializing,
                               Core::OperationReturn& result);
    // True when every spare of the array holds at least the blocks of its
    // data drives.
    bool readSpareDriveSizes(Schema::Array& array);
    bool readDrivesFailedByPredictiveSpareRebuild(Schema::Array& array);
    bool readBootConnectorDrives(Schema::Array& array);
    // Data, cache or one side of a split mirror set; a broken set demotes
    // the array and its logical drives. Bottom-up pass.
    void readArrayType(Schema::Array& array);
};

} // namespace Operations
