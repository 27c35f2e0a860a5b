/*
 * Gives a root device its identity. The default constructor numbers it from a process counter and
 * sets its type, id and version attributes. A copy keeps the id, so IsSameDevice treats a clone as
 * the same root. Each object's m_self hands out the shared pointers that own it.
 */
#include "core/ModRoot.h"

#include "common/NumberConversion.h"
#include "core/AcceptAs.h"
#include "core/LibraryVersion.h"
#include "core/VisitorModRoot.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"

#include <atomic>
#include <cstdint>

namespace Schema
{

namespace
{

// Roots made by the default constructor so far.
std::atomic<std::uint32_t> rootCounter{0};

std::string versionText()
{
    // Joins the four version parts with dots; the constructor then adds the date after a space.
    return Common::ucharToString(Core::getMajorVersion()) + "." +
           Common::ucharToString(Core::getMinorVersion()) + "." +
           Common::ucharToString(Core::getBuildNumber()) + "." + Common::ucharToString(Core::getRevision());
}

} // namespace

// fetch_add returns the count before the increment, so the first root is "MR:0" and the next is
// "MR:1".
ModRoot::ModRoot() : m_id("MR:" + Common::uintToString(rootCounter.fetch_add(1))), m_self(this)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MOD_ROOT));
    setAttribute(Core::Attribute(ATTR_NAME_UNIQUE_ID, m_id));
    setAttribute(Core::Attribute(ATTR_NAME_VORPMOD_VERSION, versionText() + " " + Core::getLibraryDate()));
}

// A copy leaves the counter alone and keeps the id, but gets its own m_self, which owns the copy
// rather than the original.
ModRoot::ModRoot(const ModRoot& other)
    : CloneableInherit(other), Core::DeviceOperationRegistry<ModRoot>(), m_id(other.m_id), m_self(this)
{
}

bool ModRoot::IsSameDevice(const Core::Device& other) const
{
    // Only another ModRoot can match; any other device type gives false even when its id is equal.
    const auto* root = dynamic_cast<const ModRoot*>(&other);
    return root != nullptr && root->m_id == m_id;
}

Common::shared_ptr<Core::Device> ModRoot::GetSharedPtr() const
{
    return m_self.share();
}

std::string ModRoot::BuildUniqueId() const
{
    return m_id;
}

Common::shared_ptr<Core::Device> ModRoot::Clone() const
{
    // The new copy is owned only by the pointer that GetSharedPtr returns here.
    return (new ModRoot(*this))->GetSharedPtr();
}

Core::OperationReturn ModRoot::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorModRoot>(*this, visitor);
}

} // namespace Schema
