#pragma once

#include "core/DeviceOperation.h"

namespace Operations
{

// The run flags the operations give Core::DeviceOperation: in which passes of
// a re-enumeration they run (each pass takes only the operations of its own
// action).

// The top-down and association passes: most operations.
inline constexpr int RunInPasses =
    Core::DeviceOperation::RUN_IN_TOP_DOWN | Core::DeviceOperation::RUN_IN_ASSOCIATIONS;
// The same, and again in the bottom-up pass once the subtree is read: the
// reads whose attributes sum up the devices below.
inline constexpr int RunInPassesAndBottomUp = RunInPasses | Core::DeviceOperation::RUN_IN_BOTTOM_UP;
// No pass: only a client performs it.
inline constexpr int RunOnlyOnRequest = 0;

} // namespace Operations
