/*
 * Answers whether a spare drive stands in for a data drive by reading the active spares of every
 * logical drive below a controller. Within a pass the pairs are cached per controller unique id
 * and dropped when a new context arrives. Outside a pass each question sends the status commands
 * again. Both public questions lock the mutex before touching the cache, so ofPass always runs
 * under it.
 */
#include "operations/associate/ActiveSparePairs.h"

#include "core/AssociationPass.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/associate/ActiveSpareMap.h"

namespace Operations
{

ActiveSparePairs::Pairs ActiveSparePairs::read(const Common::shared_ptr<Core::Device>& controller)
{
    Pairs pairs;
    // In a pass, the logical drives come from the pass's index of the tree.
    std::vector<Common::shared_ptr<Core::Device>> logicalDrives;
    // Inside a pass the pass's index supplies the controller's logical drives without walking the
    // tree; outside a pass a downward search from the controller finds them.
    if (Core::CandidateIndex* index = Core::AssociationPass::index())
    {
        logicalDrives = index->candidates(controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE).all();
    }
    else
    {
        Core::DeviceList found;
        Core::DeviceFinder finder(controller);
        finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE);
        finder.find(found, Core::DeviceFinder::MODE_DOWN);
        logicalDrives.assign(found.begin(), found.end());
    }
    for (const Common::shared_ptr<Core::Device>& logicalDrive : logicalDrives)
    {
        const ActiveSpareMap spares = readActiveSpareMap(logicalDrive);
        for (auto it = spares.begin(); it != spares.end(); ++it)
        {
            // The pairs form a set, so a (spare, drive) pair reported by two logical drives is
            // kept once, while a spare serving several drives yields one pair per drive.
            pairs.emplace(it->first, it->second);
        }
    }
    return pairs;
}

bool ActiveSparePairs::inPass(const Common::shared_ptr<Core::ReenumerateContext>& context)
{
    return context && context.get() != Core::ReenumerateContext::defaultContext().get();
}

const ActiveSparePairs::Pairs&
ActiveSparePairs::ofPass(const Common::shared_ptr<Core::Device>& controller,
                         const Common::shared_ptr<Core::ReenumerateContext>& context)
{
    // A different context object means a new pass, so the old pass's pairs are dropped. m_context
    // keeps the old object alive, so a new context can never reuse its address.
    if (m_context.get() != context.get())
    {
        m_context = context;
        m_pairs.clear();
    }
    // Read once per controller and pass, not per spare and data drive: the same links with fewer commands.
    const std::string key = controller->GetUniqueId();
    auto found = m_pairs.find(key);
    if (found == m_pairs.end())
    {
        found = m_pairs.emplace(key, read(controller)).first;
    }
    return found->second;
}

bool ActiveSparePairs::holds(const Common::shared_ptr<Core::Device>& controller, std::uint16_t spare,
                             std::uint16_t drive, const Common::shared_ptr<Core::ReenumerateContext>& context)
{
    if (!controller)
    {
        return false;
    }
    const std::pair<std::uint16_t, std::uint16_t> pair(spare, drive);
    if (!inPass(context))
    {
        return read(controller).contains(pair);
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    return ofPass(controller, context).contains(pair);
}

std::optional<std::vector<std::uint16_t>>
ActiveSparePairs::standsInFor(const Common::shared_ptr<Core::Device>& controller, std::uint16_t spare,
                              const Common::shared_ptr<Core::ReenumerateContext>& context)
{
    if (!inPass(context))
    {
        // Outside a pass nothing is read, and the caller gets no answer rather than an empty list.
        return std::nullopt;
    }
    std::vector<std::uint16_t> drives;
    if (!controller)
    {
        // In a pass with no controller the answer is an empty list: no drive is named.
        return drives;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Pairs& pairs = ofPass(controller, context);
    // The set orders pairs by spare and then by drive, so lower_bound({spare, 0}) lands on the
    // spare's first pair. For example, pairs {(3,1),(5,2),(5,7)} with spare 5 yield drives 2 and
    // 7.
    for (auto it = pairs.lower_bound({spare, 0}); it != pairs.end() && it->first == spare; ++it)
    {
        drives.push_back(it->second);
    }
    return drives;
}

} // namespace Operations
