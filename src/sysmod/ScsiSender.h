#pragma once

#include "sysmod/ProtocolAddress.h"
#include "sysmod/SCSIRequest.h"
#include "sysmod/SysModDeviceRecord.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Interface::SysMod
{

// The CDB sends to one device path, read once: the path's fields, protocol
// code and addresses are parsed when the sender is made, and the request
// record of the controller pass-through is kept between sends. A run of sends
// to one device (the pieces of a firmware download) thus parses nothing and,
// once the record has grown to the largest one, allocates nothing per send.
// Each send opens the node, sends and closes it again, as sendSCSI does, with
// the same bytes on the wire.
//
// Several threads may send through one sender: the kept record serves one
// send at a time, and a send that finds it in use builds a record of its own.
class ScsiSender
{
public:
    explicit ScsiSender(std::string path);
    // A copy is bound to the same path, with the parsed fields and a record of
    // its own (device clones take their transports this way).
    ScsiSender(const ScsiSender& other);
    ScsiSender& operator=(const ScsiSender&) = delete;

    // As sendSCSI(path(), request).
    bool send(Command::SCSIRequest& request);

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    SysModDeviceRecord::Fields m_fields;
    std::uint32_t m_protocol = 0;
    ProtocolAddress m_address;
    std::mutex m_recordMutex;
    std::vector<std::uint8_t> m_record;
};

} // namespace Interface::SysMod
