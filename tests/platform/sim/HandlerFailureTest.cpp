// A handler that throws is a fault of the simulated machine, not of the
// request: the machine records it and the request gets the answer of a device
// that failed internally, never the refusal of a malformed request.
#include "SimTestSupport.h"

#include "platform/SystemError.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/Driver.h"
#include "platform/sim/SmpHandlers.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ciss = Io::CissPassThrough;

constexpr const char* TwoAdaptersAndNvme = R"json({"adapters": [
  {"id": "raid", "kind": "raidController",
   "enclosures": [{"id": "raid.enc", "bays": 4, "ports": ["1E"], "drives": [{"bay": 1}]}]},
  {"id": "hba", "kind": "csmiHba", "enclosures": [{"id": "hba.enc", "bays": 4, "ports": ["1E"]}]},
  {"id": "nvme", "kind": "nvmeDevice"}
]})json";

// One I/O control on a node of the machine, opened and closed around it
// (without the handler check of OpenNode: these handlers throw on purpose).
Platform::IoControlResult send(Machine& machine, const char* adapter, std::uint32_t controlCode,
                               Bytes& buffer)
{
    const Platform::DeviceOpenResult opened =
        machine.open(machine.adapter(adapter)->nodePath, Platform::DeviceAccess::ReadWrite);
    const Platform::IoControlResult result = machine.ioControl(opened.handle, controlCode, buffer, {});
    machine.close(opened.handle);
    return result;
}

[[noreturn]] void fail()
{
    throw std::out_of_range("handler bug");
}

// Sends a controller pass-through of one CDB to a LUN address: SCSI status
// and the sense key and code.
struct CdbAnswer
{
    std::uint8_t scsiStatus = 0xFF;
    std::uint8_t senseKey = 0;
    std::uint8_t asc = 0;
};

CdbAnswer sendCiss(Machine& machine, const Address8& lun, const Bytes& cdb)
{
    Bytes request = cissPassThrough(lun, cdb, Ciss::DirectionIn, 64);
    EXPECT_TRUE(send(machine, "raid", Io::IoctlCode::ScsiMiniport, request).success);
    return CdbAnswer{Io::readU8(request, Ciss::ScsiStatus),
                     static_cast<std::uint8_t>(request[Ciss::Sense + 2] & 0x0F), request[Ciss::Sense + 12]};
}

struct FailureCase
{
    const char* name;
    RequestKind kind;
    const char* device;
    std::uint32_t code;
    // Installs a throwing handler, sends a request it answers and checks the
    // answer the host got.
    std::function<void(Machine&)> sendAndCheck;
};

const FailureCase Cases[] = {
    {"Cdb", RequestKind::Scsi, "raid.enc.bay1", 0x12,
     [](Machine& machine)
     {
         machine.handlers().addCdb(DeviceKind::Drive, 0x12, [](const CdbCall&) -> CdbResult { fail(); });
         const CdbAnswer answer =
             sendCiss(machine, machine.target("raid.enc.bay1")->lunAddress, Bytes{0x12, 0, 0, 0, 64, 0});
         EXPECT_EQ(answer.scsiStatus, 0x02);
         EXPECT_EQ(answer.senseKey, 0x04); // HARDWARE ERROR
         EXPECT_EQ(answer.asc, 0x44);      // INTERNAL TARGET FAILURE
     }},
    {"Bmic", RequestKind::Bmic, "raid", Bmic::IdentifyController,
     [](Machine& machine)
     {
         machine.handlers().addBmic(DeviceKind::RaidController, Bmic::IdentifyController,
                                    [](const BmicCall&) -> CdbResult { fail(); });
         const CdbAnswer answer =
             sendCiss(machine, Address8{}, bmicCdb(false, Bmic::IdentifyController, 0, 64));
         EXPECT_EQ(answer.scsiStatus, 0x02);
         EXPECT_EQ(answer.senseKey, 0x04);
         EXPECT_EQ(answer.asc, 0x44);
     }},
    {"Smp", RequestKind::Smp, "hba.enc.expanderA", Smp::ReportGeneral,
     [](Machine& machine)
     {
         machine.handlers().addSmp(DeviceKind::Expander, Smp::ReportGeneral,
                                   [](const SmpCall&) -> SmpResult { fail(); });
         Bytes request = smpPassThrough(machine.target("hba.enc.expanderA")->paths[0].sasAddress,
                                        Smp::ReportGeneral, Bytes(4, 0));
         ASSERT_TRUE(send(machine, "hba", Io::IoctlCode::ScsiMiniport, request).success);
         EXPECT_EQ(Io::readU8(request, Io::Csmi::SmpPassThrough::FunctionResult),
                   0x02); // SMP FUNCTION FAILED
     }},
    {"Nvme", RequestKind::Nvme, "nvme", 0x06,
     [](Machine& machine)
     {
         namespace F = Io::NvmeMiniport;
         machine.handlers().addNvme(DeviceKind::NvmeDevice, 0x06,
                                    [](const NvmeCall&) -> NvmeResult { fail(); });
         Bytes request = miniport(F::Size + 16, Io::MiniportSignature::NvmeMini, F::ControlCode, 1);
         Io::writeU8(request, F::Command, 0x06);
         Io::writeLe32(request, F::Direction, F::DirectionDeviceToHost);
         ASSERT_TRUE(send(machine, "nvme", Io::IoctlCode::ScsiMiniport, request).success);
         EXPECT_EQ(Io::readLe16(request, F::CompletionStatus) >> 1, 0x0006); // INTERNAL ERROR
     }},
    {"IoControl", RequestKind::Other, "raid", 0x0022ABCC,
     [](Machine& machine)
     {
         machine.handlers().addIoControl(0x0022ABCC,
                                         [](const IoControlCall&) -> Platform::IoControlResult { fail(); });
         Bytes buffer(16, 0);
         const Platform::IoControlResult result = send(machine, "raid", 0x0022ABCC, buffer);
         EXPECT_FALSE(result.success);
         EXPECT_EQ(result.error, Platform::SystemError::IoDevice);
     }},
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class SimHandlerFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(SimHandlerFailure, IsRecordedAndAnsweredAsAnInternalFailure)
{
    const FailureCase& c = GetParam();
    auto machine = Topology::fromJson(TwoAdaptersAndNvme);
    c.sendAndCheck(*machine);

    const std::vector<HandlerFailure> failures = machine->takeHandlerFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].device, c.device);
    EXPECT_EQ(failures[0].kind, c.kind);
    EXPECT_EQ(failures[0].code, c.code);
    EXPECT_EQ(failures[0].what, "handler bug");
    EXPECT_TRUE(machine->handlerFailures().empty());
    for (const CommandLogEntry& entry : machine->log().entries())
    {
        EXPECT_NE(entry.transport, "malformed") << "a handler's fault answered as a malformed request";
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, SimHandlerFailure, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
