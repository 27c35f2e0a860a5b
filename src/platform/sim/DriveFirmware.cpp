#include "platform/sim/DriveFirmware.h"

#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Machine.h"

#include <algorithm>

namespace Platform::Sim
{

namespace
{

constexpr std::uint8_t WriteBufferOpcode = 0x3B;
constexpr std::size_t WriteBufferCdbLength = 10;
constexpr std::uint8_t DownloadAndSave = 0x05;
constexpr std::uint8_t OffsetsAndSave = 0x07;
constexpr std::uint8_t OffsetsSelectDefer = 0x0D;
constexpr std::uint8_t OffsetsSaveDefer = 0x0E;
constexpr std::uint8_t Activate = 0x0F;

constexpr std::uint8_t IllegalRequest = 0x05;
constexpr std::uint8_t InvalidFieldInParameterList = 0x26;
constexpr std::uint8_t CommandSequenceError = 0x2C;

std::uint32_t be24(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 | bytes[at + 2];
}

} // namespace

std::vector<DriveFirmware::Piece> DriveFirmware::pieces(const std::string& driveId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_states.find(driveId);
    return it == m_states.end() ? std::vector<Piece>() : it->second.pieces;
}

std::vector<std::uint8_t> DriveFirmware::receivedImage(const std::string& driveId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_states.find(driveId);
    return it == m_states.end() ? std::vector<std::uint8_t>() : it->second.received;
}

bool DriveFirmware::activationPending(const std::string& driveId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_states.find(driveId);
    return it != m_states.end() && !it->second.deferredRevision.empty();
}

CdbResult DriveFirmware::writeBuffer(const CdbCall& call)
{
    if (call.cdb.size() < WriteBufferCdbLength)
    {
        return CdbResult::invalidField();
    }
    const auto mode = static_cast<std::uint8_t>(call.cdb[1] & 0x1F);
    const std::uint32_t offset = be24(call.cdb, 3);
    const std::uint32_t length = be24(call.cdb, 6);
    const std::span<const std::uint8_t> data =
        call.dataOut.first(std::min<std::size_t>(length, call.dataOut.size()));

    std::unique_lock<std::mutex> lock(m_mutex);
    State& state = m_states[call.device.id];
    state.pieces.push_back(Piece{mode, offset, length});
    if (mode == Activate)
    {
        if (state.deferredRevision.empty())
        {
            return CdbResult::checkCondition(IllegalRequest, CommandSequenceError, 0);
        }
        const std::string revision = std::exchange(state.deferredRevision, std::string());
        lock.unlock();
        call.machine.setRevision(call.device, revision);
        return CdbResult::good();
    }
    if (mode != DownloadAndSave && mode != OffsetsAndSave && mode != OffsetsSelectDefer &&
        mode != OffsetsSaveDefer)
    {
        return CdbResult::invalidField();
    }
    const bool continues = offset != 0 && offset == state.assembled.size() && mode == state.mode;
    if ((offset != 0 && !continues) || (mode == DownloadAndSave && offset != 0) || data.empty())
    {
        return CdbResult::invalidField();
    }
    if (offset == 0)
    {
        state.assembled.clear();
        state.mode = mode;
    }
    state.assembled.insert(state.assembled.end(), data.begin(), data.end());

    const FirmwareImage::HeaderCheck header = FirmwareImage::readHeader(state.assembled);
    const bool complete =
        mode == DownloadAndSave || (header.header && state.assembled.size() >= header.header->imageLength());
    if (!complete)
    {
        return CdbResult::good();
    }
    const FirmwareImage::HeaderCheck check = FirmwareImage::verify(state.assembled);
    std::vector<std::uint8_t> image = std::move(state.assembled);
    state.assembled.clear();
    if (!check.header || check.header->productId != call.device.product)
    {
        return CdbResult::checkCondition(IllegalRequest, InvalidFieldInParameterList, 0);
    }
    state.received = std::move(image);
    if (mode == OffsetsSelectDefer || mode == OffsetsSaveDefer)
    {
        state.deferredRevision = check.header->revision;
        return CdbResult::good();
    }
    lock.unlock();
    call.machine.setRevision(call.device, check.header->revision);
    return CdbResult::good();
}

void installDriveFirmwareHandlers(HandlerTable& table)
{
    for (const DeviceKind kind : {DeviceKind::Drive, DeviceKind::TapeDrive})
    {
        table.addCdb(kind, WriteBufferOpcode,
                     [](const CdbCall& call) { return call.machine.driveFirmware().writeBuffer(call); });
    }
}

} // namespace Platform::Sim
