#pragma once

#include "common/List.h"
#include "core/DeviceComposite.h"

#include <cstdint>
#include <string>

namespace Schema
{

// What the mirror and parity groups of a logical drive share: a group number
// in an attribute of the group's kind, the controller numbers of its member
// drives, and a unique id of the kind's tag and the number below the parent.
class DriveGroup : public Core::DeviceComposite
{
public:
    const Common::list<unsigned short>& GetDriveMap() const { return m_memberDrives; }

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;

protected:
    // A kind of group: its type value, the name of its number attribute and
    // the tag of its unique id.
    struct Kind
    {
        const char* type;
        const char* numberName;
        const char* idTag;
    };

    DriveGroup(const Kind& kind, std::uint8_t groupNumber, const Common::list<unsigned short>& memberDrives);
    DriveGroup(const DriveGroup& other) = default;

private:
    Kind m_kind;
    Common::list<unsigned short> m_memberDrives;
};

} // namespace Schema
