#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Sim
{

class Adapter;

namespace Bmic
{
// The NVRAM pass-through: the I2C id in bits 31..24 of the index word, 1 in
// bits 23..16 to write (0x27 with data), 0 to read (0x26).
constexpr std::uint8_t NvramPassThrough = 0x46;
constexpr std::size_t NvramSize = 256;
} // namespace Bmic

// The 256-byte NVRAMs of the I2C devices a RAID controller reaches, one per
// I2C id of its topology ("controller" section, "nvram": {"ids": [4, 5, 8],
// "writeProtected": []}, those being the defaults). Each starts with a
// pattern of its own (byte i holds id * 16 + i, modulo 256).
//
// A write stores its bytes (1 to 256, at the NVRAM's start) unless the NVRAM
// is write-protected: then it is taken and nothing changes. A read answers
// the NVRAM's first bytes, as many as the request's transfer length asks
// (256 when it asks for none or more). An id without an NVRAM, a write of no
// or too many bytes, or an index word that is neither is refused (CHECK
// CONDITION, ILLEGAL REQUEST, INVALID FIELD IN CDB). Safe to use from several
// threads.
class ControllerNvram
{
public:
    // The NVRAM's bytes now; empty when the controller has none at the id.
    std::vector<std::uint8_t> contents(const Adapter& controller, std::uint8_t i2cId);
    unsigned writes(const std::string& controllerId, std::uint8_t i2cId) const;

    // --- Serving -----------------------------------------------------------
    CdbResult serve(const BmicCall& call);

private:
    using Key = std::pair<std::string, std::uint8_t>;

    // The NVRAM, made on first use; null when the controller has none there.
    // m_mutex held.
    std::vector<std::uint8_t>* nvram(const Adapter& controller, std::uint8_t i2cId);

    mutable std::mutex m_mutex;
    std::map<Key, std::vector<std::uint8_t>> m_contents;
    std::map<Key, unsigned> m_writes;
};

void installControllerNvramHandlers(HandlerTable& table);

} // namespace Platform::Sim
