#pragma once

#include "platform/StorageIoRecords.h"
#include "platform/sim/HandlerTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::Sim
{

// Helpers of the handler families that complete the answers of handlers
// installed before them.

// Runs the handler installed before and, when it answered with data, lets
// `complete` add to its reply.
template <class Complete>
BmicHandler around(const BmicHandler& original, Complete complete)
{
    return [original, complete](const BmicCall& call)
    {
        CdbResult result = original(call);
        if (result.scsiStatus == 0 && !result.data.empty())
        {
            complete(call, result.data);
        }
        return result;
    };
}

// The first data byte of the page in a feature pages reply, or 0 when the
// reply has none.
inline std::size_t findPage(const std::vector<std::uint8_t>& reply, std::uint8_t code, std::uint8_t subCode)
{
    namespace Io = Platform::StorageIo;
    const std::size_t end = std::min<std::size_t>(Io::readLe16(reply, 2), reply.size());
    for (std::size_t at = 4; at + 4 <= end; at += 4 + Io::readLe16(reply, at + 2))
    {
        if (reply[at] == code && reply[at + 1] == subCode)
        {
            return at + 4;
        }
    }
    return 0;
}

} // namespace Platform::Sim
