#pragma once

#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"

#include <string>

namespace Schema
{
class HostBusAdapter;
}

namespace Operations
{

// Finds the storage adapters that are not array controllers below the root:
// CSMI host bus adapters, NVMe devices and any other adapter, in that order
// and each kind in the operating system's order. Sends no command: every
// attribute comes from the adapter's device path and the adapter name
// tables. An adapter without a PCI location is left out. Always a success.
class DiscoverHostBusAdapter : public Schema::VisitorModRoot, public Core::DeviceOperation
{
public:
    DiscoverHostBusAdapter();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;

    // Sets the adapter's attributes from its device path; true when the
    // adapter is to be published (its PCI location has 10 characters).
    static bool publishAdapterAttributes(Schema::HostBusAdapter& adapter, const std::string& devicePath);
};

// Sets ATTR_NAME_HBA_NAME when the code name table holds the adapter's
// ATTR_NAME_SUBSYSTEM_ID; otherwise sets nothing.
void getHbaCodeName(Schema::HostBusAdapter& adapter);
// The marketing name the table holds for the adapter's subsystem id;
// "Host Bus Adapter" when there is none.
std::string getHbaMarketingName(const Schema::HostBusAdapter& adapter);

} // namespace Operations
