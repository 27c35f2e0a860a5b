#pragma once

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>

namespace Operations
{

using BusParametersCommand = SenseControllerCommand<SenseBusParametersTrait>;

// The highest box number an array controller answers for.
constexpr unsigned LastBox = 15;

// A box that answered holds an enclosure when its reply carries inquiry
// data, bays or expanders.
inline bool isBoxPresent(const SENSE_BUS_PARAMETERS& reply)
{
    return reply.bInquiryValid != 0 || reply.bBayCount != 0 || reply.bExpanderCount != 0;
}

// Walks the boxes of an array controller's enclosures: Sense Bus Parameters
// goes to box 0, 1 and so on up to the last box, until `count` boxes (the
// controller's enclosure count) have been taken. `present(box, command)` is
// called with each box present, which is taken. `unread(box, command)` is
// called with each box whose command failed, and answers whether that box
// is taken all the same. A box that answered with nothing behind it is
// passed over.
template <class Present, class Unread>
void probeBoxes(Interface::SysMod::BMICDevice& transport, unsigned count, Present present, Unread unread)
{
    unsigned taken = 0;
    for (unsigned box = 0; box <= LastBox && taken < count; ++box)
    {
        BusParametersCommand command(box);
        if (!command.execute(transport))
        {
            if (unread(static_cast<std::uint8_t>(box), command))
            {
                ++taken;
            }
        }
        else if (isBoxPresent(*command.reply()))
        {
            present(static_cast<std::uint8_t>(box), command);
            ++taken;
        }
    }
}

} // namespace Operations
