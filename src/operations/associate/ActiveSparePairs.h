#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/ReenumerateContext.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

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

private:
    using Pairs = std::set<std::pair<std::uint16_t, std::uint16_t>>;

    static Pairs read(const Common::shared_ptr<Core::Device>& controller);

    std::mutex m_mutex;
    // The pass the pairs below belong to; held, so that a later pass never
    // has the same context object.
    Common::shared_ptr<Core::ReenumerateContext> m_context;
    std::map<std::string, Pairs> m_pairs;
};

} // namespace Operations
