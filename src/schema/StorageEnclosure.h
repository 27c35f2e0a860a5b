#pragma once

#include "commands/BMICForwardDevice.h"
#include "common/CloneableInherit.h"
#include "common/List.h"
#include "common/Pair.h"
#include "common/SharedPtr.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A drive enclosure seen through an array controller or a CSMI host bus adapter: the boxes it covers, and for
// a CSMI adapter the SEP and drive paths its discovery found. Controller commands go to the controller above
// it.
class StorageEnclosure : public Common::CloneableInherit<Core::DeviceComposite,
                                                         Common::shared_ptr<Core::Device>, StorageEnclosure>,
                         public BMICForwardDevice,
                         public Core::DeviceOperationRegistry<StorageEnclosure>
{
public:
    StorageEnclosure(std::uint8_t boxNumber, const std::string& serialNumber, const std::string& key);
    StorageEnclosure(const StorageEnclosure& other) = default;

    using Box = Common::pair<unsigned char, unsigned char>;

    // Boxes in the order added, duplicates kept: (box number, selector).
    void AddBox(const Box& box) { m_boxes.push_back(box); }
    const Common::list<Box>& GetBoxes() const { return m_boxes; }
    // The key text.
    const std::string& GetSerialNumber() const { return m_key; }
    void SetSEP(Common::shared_ptr<Core::Device> sep) { m_sep = sep; }
    Common::shared_ptr<Core::Device> GetSEP() const { return m_sep; }
    void AddDrivePath(const std::string& path) { m_drivePaths.push_back(path); }
    Common::list<std::string> GetDrivePaths() const { return m_drivePaths; }

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    std::string m_key;
    Common::list<Box> m_boxes;
    // Shared with the tree, not cloned.
    Common::shared_ptr<Core::Device> m_sep;
    Common::list<std::string> m_drivePaths;
};

} // namespace Schema
