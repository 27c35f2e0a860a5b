#include "commands/NVMECommands.h"

namespace
{

constexpr std::uint32_t AllNamespaces = 0xFFFFFFFF;

} // namespace

// The data pointer words (6 and 7) stay 0: the transport places the data.

NVMEIdentifyController::NVMEIdentifyController()
{
    m_data.fill(Filler);
    m_request.m_command[OpcodeWord] = NVMEIdentifyController::Opcode;
    m_request.m_command[NamespaceIdWord] = 0;
    m_request.m_command[DataLengthWord] = Size;
    m_request.m_command[Dword10] = ControllerDataStructure;
    setDataIn(m_data);
}

NVMEGetLogPage::NVMEGetLogPage()
{
    // Number of dwords, 0-based, in bits 27-16.
    constexpr std::uint32_t DwordCount = Size / 4 - 1;
    m_data.fill(Filler);
    m_request.m_command[OpcodeWord] = NVMEGetLogPage::Opcode;
    m_request.m_command[NamespaceIdWord] = AllNamespaces;
    m_request.m_command[DataLengthWord] = Size;
    m_request.m_command[Dword10] = DwordCount << 16 | HealthInformation;
    setDataIn(m_data);
}
