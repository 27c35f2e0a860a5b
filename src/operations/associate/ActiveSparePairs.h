#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/ReenumerateContext.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Operations
{

// The active spares of each controller's logical drives, as (spare, drive it
// stands in for) pairs of device numbers, read once per association pass: the
// first question about a controller in a pass reads the status of each of its
// logical drives, later questions of the same pass are answered from what
// was read. A pass is told by its re-enumeration context; outside a pass
// (the default context) every question reads afresh.
class ActiveSparePairs
{
public:
    // Whether some logical drive of the controller has the spare standing in
    // for the drive.
    bool holds(const Common::shared_ptr<Core::Device>& controller, std::uint16_t spare, std::uint16_t drive,
               const Common::shared_ptr<Core::ReenumerateContext>& context);
    // Within a pass, the drives the spare stands in for (read as holds
    // reads them; none without a controller); outside a pass, nothing is
    // read and no answer given.
    std::optional<std::vector<std::uint16_t>>
    standsInFor(const Common::shared_ptr<Core::Device>& controller, std::uint16_t spare,
                const Common::shared_ptr<Core::ReenumerateContext>& context);

private:
    using Pairs = std::set<std::pair<std::uint16_t, std::uint16_t>>;

    static Pairs read(const Common::shared_ptr<Core::Device>& controller);
    static bool inPass(const Common::shared_ptr<Core::ReenumerateContext>& context);
    // The pairs of the controller in the pass, read at the first question;
    // the caller holds the mutex.
    const Pairs& ofPass(const Common::shared_ptr<Core::Device>& controller,
                        const Common::shared_ptr<Core::ReenumerateContext>& context);

    std::mutex m_mutex;
    // The pass the pairs below belong to; held, so that a later pass never
    // has the same context object.
    Common::shared_ptr<Core::ReenumerateContext> m_context;
    std::map<std::string, Pairs> m_pairs;
};

} // namespace Operations
