#pragma once

#include "platform/DeviceIo.h"
#include "platform/sim/DeviceKind.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Platform::Sim
{

class Machine;
class Adapter;
class Device;
class Target;

enum class DataDirection
{
    None,
    In,   // device to host
    Out,  // host to device
    Both, // out, then in
};

// What a device answers to a CDB: SCSI status, sense bytes and data in.
struct CdbResult
{
    std::uint8_t scsiStatus = 0;
    std::vector<std::uint8_t> sense;
    std::vector<std::uint8_t> data;
    // Controller pass-through: the command status to report in place of the
    // one the driver derives from the answer.
    std::optional<std::uint16_t> commandStatus;

    static CdbResult good(std::vector<std::uint8_t> data = {});
    // CHECK CONDITION with fixed-format sense data.
    static CdbResult checkCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);
    // CHECK CONDITION, ILLEGAL REQUEST, INVALID COMMAND OPERATION CODE: what a
    // device answers to a command it does not know.
    static CdbResult invalidOpcode();
    // CHECK CONDITION, ILLEGAL REQUEST, INVALID FIELD IN CDB.
    static CdbResult invalidField();
};

// A CDB on its way to a device.
struct CdbCall
{
    Machine& machine;
    Adapter& adapter;
    Device& device; // the addressed device (the adapter itself for controller commands)
    std::span<const std::uint8_t> cdb;
    DataDirection direction;
    std::span<const std::uint8_t> dataOut;
    std::size_t dataInCapacity; // room the host gave for data in
};

// A controller command (BMIC): a CDB whose byte 0 is 0x26 (read) or 0x27
// (write), with the fields the controller reads out of it.
struct BmicCall
{
    const CdbCall& cdb;
    std::uint8_t opcode;    // CDB byte 6
    bool write;             // CDB byte 0 is 0x27
    std::uint8_t unit;      // CDB byte 1
    std::uint32_t index;    // CDB bytes 2..5, most significant first
    std::uint16_t length;   // CDB bytes 7..8, most significant first
    std::uint8_t extension; // CDB byte 9
};

// An SMP request frame on its way to an expander.
struct SmpCall
{
    Machine& machine;
    Adapter& adapter;
    Target& expander;
    std::uint8_t function;
    std::uint8_t byte2;                    // allocated response length
    std::uint8_t byte3;                    // request length
    std::span<const std::uint8_t> request; // the frame after its first four bytes
};

struct SmpResult
{
    std::uint8_t functionResult = 0;    // 0 accepted
    std::vector<std::uint8_t> response; // the response frame after its first four bytes
    std::optional<std::uint8_t> byte3;  // response length; default: response bytes / 4

    // UNKNOWN SMP FUNCTION.
    static SmpResult unknownFunction();
};

// An NVMe command on its way to an NVMe device.
struct NvmeCall
{
    Machine& machine;
    Adapter& adapter;
    Device& device;
    std::span<const std::uint8_t> command; // 64 bytes
    std::uint32_t queueId;                 // 0 admin
    DataDirection direction;
    std::span<const std::uint8_t> dataOut;
    std::size_t dataInCapacity;
};

struct NvmeResult
{
    std::uint16_t status = 0; // status code type << 8 | status code; 0 success
    std::uint32_t dword0 = 0;
    std::vector<std::uint8_t> data;

    // Generic command status, INVALID COMMAND OPCODE.
    static NvmeResult invalidOpcode();
};

// An I/O control the drivers of the machine do not decode themselves (storage
// queries, disk controls): a handler answers it on the node's adapter.
struct IoControlCall
{
    Machine& machine;
    Adapter& adapter;
    std::uint32_t controlCode;
    std::span<std::uint8_t> buffer;
    std::span<std::uint8_t> data;
};

using CdbHandler = std::function<CdbResult(const CdbCall&)>;
using BmicHandler = std::function<CdbResult(const BmicCall&)>;
using SmpHandler = std::function<SmpResult(const SmpCall&)>;
using NvmeHandler = std::function<NvmeResult(const NvmeCall&)>;
using IoControlHandler = std::function<IoControlResult(const IoControlCall&)>;

// How the devices of a machine answer, per device kind: a handler per CDB
// opcode, BMIC opcode, SMP function and NVMe opcode, and per I/O control code
// for controls no driver decodes. A request without a handler gets the
// answer of a device that does not know it (CHECK CONDITION, ILLEGAL
// REQUEST, invalid command operation code; UNKNOWN SMP FUNCTION; invalid NVMe
// opcode; an I/O control the driver refuses).
//
// PQI and adapter-API controllers run the RAID controller's firmware: a
// controller command (BMIC) for one of them without a handler of its own
// kind gets the RAID controller's handler.
//
// Adding a handler replaces an earlier one for the same key. The standard
// handlers of the machine are installed by installStandardHandlers
// (StandardHandlers.h); tests may add their own.
class HandlerTable
{
public:
    void addCdb(DeviceKind kind, std::uint8_t opcode, CdbHandler handler);
    void addBmic(DeviceKind kind, std::uint8_t opcode, BmicHandler handler);
    void addSmp(DeviceKind kind, std::uint8_t function, SmpHandler handler);
    void addNvme(DeviceKind kind, std::uint8_t opcode, NvmeHandler handler);
    void addIoControl(std::uint32_t controlCode, IoControlHandler handler);

    // The handler for a key; empty when there is none.
    CdbHandler cdb(DeviceKind kind, std::uint8_t opcode) const;
    BmicHandler bmic(DeviceKind kind, std::uint8_t opcode) const;
    SmpHandler smp(DeviceKind kind, std::uint8_t function) const;
    NvmeHandler nvme(DeviceKind kind, std::uint8_t opcode) const;
    IoControlHandler ioControl(std::uint32_t controlCode) const;

private:
    using Key = std::pair<DeviceKind, std::uint8_t>;

    mutable std::mutex m_mutex;
    std::map<Key, CdbHandler> m_cdb;
    std::map<Key, BmicHandler> m_bmic;
    std::map<Key, SmpHandler> m_smp;
    std::map<Key, NvmeHandler> m_nvme;
    std::map<std::uint32_t, IoControlHandler> m_ioControl;
};

} // namespace Platform::Sim
