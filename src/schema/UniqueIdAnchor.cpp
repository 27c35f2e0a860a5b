/*
 * Composes unique ids from an anchor device's id and a tag-key piece. Each public function differs
 * only in how it finds the anchor from the device's parent.
 */
#include "schema/UniqueIdAnchor.h"

#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"

namespace Schema
{

namespace
{

std::string anchored(const Common::shared_ptr<Core::Device>& anchor, const std::string& tag,
                     const std::string& key)
{
    const std::string piece = "," + tag + ":" + key;
    // Example: anchor id A, tag "TD" and key "3" give "A,TD:3"; with no anchor the result is just
    // ",TD:3".
    return anchor ? anchor->GetUniqueId() + piece : piece;
}

} // namespace

std::string idBelowController(const Core::Device& device, const std::string& tag, const std::string& key)
{
    const Common::shared_ptr<Core::Device> parent = device.GetParent();
    // The parent is searched only when present; a missing parent is passed on as the null anchor.
    return anchored(parent ? Core::findParentController(parent) : parent, tag, key);
}

std::string idBelowArrayController(const Core::Device& device, const std::string& tag, const std::string& key)
{
    const Common::shared_ptr<Core::Device> parent = device.GetParent();
    if (!parent)
    {
        // Unlike the other functions, a device without a parent gets this fixed text instead of
        // the bare piece.
        return "xxx";
    }
    return anchored(Core::findParentArrayController(parent), tag, key);
}

std::string idBelowParent(const Core::Device& device, const std::string& tag, const std::string& key)
{
    return anchored(device.GetParent(), tag, key);
}

std::string idBelowStorageVolume(const Core::Device& device, const std::string& tag, const std::string& key)
{
    const Common::shared_ptr<Core::Device> parent = device.GetParent();
    Common::shared_ptr<Core::Device> volume;
    if (parent)
    {
        Core::DeviceFinder finder(parent);
        finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_VOLUME);
        // The first storage volume found going up from the parent; if none is found, the piece
        // stands alone.
        volume = finder.findFirst(Core::DeviceFinder::MODE_UP);
    }
    return anchored(volume, tag, key);
}

} // namespace Schema
