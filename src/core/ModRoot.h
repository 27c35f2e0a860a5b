#pragma once

#include "common/CloneableInherit.h"
#include "common/SharedPtr.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"

#include <string>

namespace Schema
{

// The root of the device tree: a device with no hardware behind it, whose
// operations act on the library as a whole (finding the controllers and host
// bus adapters, library-wide switches). Its id is "MR:" and the number of
// roots made before it in the process.
//
// A root has no parent to hold it: it is owned by the shared pointers that
// GetSharedPtr hands out, and the last of them to let go deletes it. Make it
// with new and hand out GetSharedPtr at once; Core::DeviceFactory keeps the
// process's root.
class ModRoot
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, ModRoot>,
      public Core::DeviceOperationRegistry<ModRoot>
{
public:
    // A new root with the next id, its type and the library's version.
    ModRoot();
    // The same id and attributes, no children, owned in the same way as a
    // root; the root counter stays as it is.
    ModRoot(const ModRoot& other);
    ~ModRoot() override = default;

    // Another root with the same id.
    bool IsSameDevice(const Core::Device& other) const override;
    // A new owner of the root.
    Common::shared_ptr<Core::Device> GetSharedPtr() const override;
    std::string BuildUniqueId() const override;
    // A copy, owned by the first owner of its own.
    Common::shared_ptr<Core::Device> Clone() const override;
    // Runs operations that implement VisitorModRoot.
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    std::string m_id;
    Common::self_ptr<Core::Device> m_self;
};

} // namespace Schema
