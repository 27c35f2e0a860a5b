#include "core/DeviceFactory.h"

#include "core/ModRoot.h"

namespace Core
{

namespace
{

// Keeps the root until the process ends.
Common::shared_ptr<Device>& rootHolder()
{
    static Common::shared_ptr<Device> root;
    return root;
}

} // namespace

Common::shared_ptr<Device> DeviceFactory::create()
{
    Common::shared_ptr<Device>& root = rootHolder();
    if (!root)
    {
        // Held before the refresh, so that a call during it finds the root.
        root = (new Schema::ModRoot())->GetSharedPtr();
        root->Refresh();
    }
    return root;
}

} // namespace Core
