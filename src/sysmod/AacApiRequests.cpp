/*
 * Builds "AACAPI" miniport control buffers in memory and sends them through the SCSI miniport
 * control, with retries. There are four kinds: a SCSI request block carrying one CDB with its data
 * and sense, a one-byte adapter control, an adapter query followed by adapter information, and a
 * pair of request blocks that read the adapter's own SCSI address. Each public function zeroes a
 * byte buffer, writes the miniport header first, then writes its fields little-endian at fixed
 * offsets and sends the buffer through sendAac. It then reads the driver's answers back out of the
 * same buffer, which the control overwrites in place. aacApiReadScsiAddress sends the adapter
 * query before its request blocks and reuses one allocation for both blocks.
 */
#include "sysmod/AacApiRequests.h"

#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"
#include "sysmod/DeviceIoControl.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Interface::SysMod
{
namespace
{

using namespace Platform::StorageIo;
namespace Srb = AacApi::ScsiRequestBlock;
namespace Block = AacApi::RequestBlock;

// The sense area size travels in one byte.
constexpr std::size_t LargestSenseArea = 0xFF;

// Sends an "AACAPI" buffer whose header is filled.
bool sendAac(const DeviceNode& node, std::span<std::uint8_t> buffer, std::uint32_t& lowLevelError)
{
    // The returned byte count is not used; callers read the answers from the buffer at fixed
    // offsets.
    std::uint32_t bytesReturned = 0;
    return deviceIoControlWithRetry(node.m_handle, IoctlCode::ScsiMiniport, buffer, bytesReturned,
                                    lowLevelError, DefaultIoControlTries);
}

bool sendRequestBlock(const DeviceNode& node, std::vector<std::uint8_t>& allocation, std::uint16_t command,
                      std::uint32_t& lowLevelError)
{
    // The whole allocation is zeroed on each call, so the second block sent on the same allocation
    // carries no bytes of the first answer. Only the first Block::Size bytes are sent, and callers
    // read the answer from the allocation afterwards.
    std::fill(allocation.begin(), allocation.end(), std::uint8_t{0});
    auto buffer = std::span<std::uint8_t>(allocation).first(Block::Size);
    writeMiniportHeader(buffer, MiniportSignature::AacApi, AacApi::Timeout,
                        AacApi::ControlCode::RequestBlock);
    writeLe32(buffer, MiniportHeader::Length, Block::Length);
    writeLe32(buffer, Block::Kind, Block::KindValue);
    writeLe16(buffer, Block::Command, command);
    writeU8(buffer, Block::CommandByte, Block::CommandByteValue);
    writeLe32(buffer, Block::Parameter, Block::ParameterValue);
    writeLe32(buffer, Block::Argument, 0);
    return sendAac(node, buffer, lowLevelError);
}

// The request block found no device at its path, target and LUN.
bool foundNoDevice(std::uint8_t srbStatus)
{
    // Only the status bits under the mask are compared, so other bits that share the byte do not
    // change the answer.
    switch (srbStatus & Srb::StatusMask)
    {
    case Srb::StatusInvalidPathId:
    case Srb::StatusNoDevice:
    case Srb::StatusSelectionTimeout:
    case Srb::StatusInvalidLun:
    case Srb::StatusInvalidTargetId:
        return true;
    default:
        return false;
    }
}

} // namespace

bool sendAacApiScsiPassThrough(const DeviceNode& node, std::uint8_t path, std::uint8_t target,
                               std::uint8_t lun, std::uint32_t transferKind,
                               std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                               std::uint32_t& transferred, std::span<std::uint8_t> sense,
                               std::uint32_t& senseLength, std::uint8_t& scsiStatus, std::uint8_t& srbStatus,
                               std::uint32_t& lowLevelError)
{
    // A node that did not open reports the error it recorded when opening, and nothing is sent.
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    lowLevelError = 0;
    // The request is refused before any buffer is built, and lowLevelError stays 0, so a caller
    // can tell this case from a failed control.
    if (cdb.size() > Srb::CdbSize || (transferKind != TransferKind::NoData && data.empty()))
    {
        return false;
    }
    // The sense length field is one byte, so at most 255 sense bytes are asked for. For example, a
    // 300-byte sense span gives a 255-byte area, and the rest of the span is never written.
    auto senseArea = sense.first(std::min(sense.size(), LargestSenseArea));
    // The data follows the sense area, so its offset depends on the area's size. Header, block,
    // sense and data share one allocation.
    std::size_t dataOffset = Srb::dataOffset(senseArea.size());
    std::vector<std::uint8_t> buffer(dataOffset + data.size(), 0);
    writeMiniportHeader(buffer, MiniportSignature::AacApi, AacApi::Timeout,
                        AacApi::ControlCode::ScsiRequestBlock);
    writeLe16(buffer, Srb::SrbLength, Srb::SrbLengthValue);
    writeU8(buffer, Srb::PathId, path);
    writeU8(buffer, Srb::TargetId, target);
    writeU8(buffer, Srb::Lun, lun);
    writeU8(buffer, Srb::CdbLength, static_cast<std::uint8_t>(cdb.size()));
    writeU8(buffer, Srb::SenseInfoBufferLength, static_cast<std::uint8_t>(senseArea.size()));
    std::uint32_t flags = 0;
    // With no sense area, the driver is told not to return sense.
    if (senseArea.empty())
    {
        flags |= Srb::FlagNoSense;
    }
    if (transferKind == TransferKind::DataIn || transferKind == TransferKind::DataBoth)
    {
        flags |= Srb::FlagDataIn;
    }
    // Only outgoing data is copied in; for DataIn alone the data region stays zero.
    if (transferKind == TransferKind::DataOut || transferKind == TransferKind::DataBoth)
    {
        flags |= Srb::FlagDataOut;
        writeBytes(buffer, dataOffset, data);
    }
    writeLe32(buffer, Srb::SrbFlags, flags);
    // The request asks for the whole data span, which is 0 bytes when NoData comes with an empty
    // span.
    writeLe32(buffer, Srb::DataTransferLength, static_cast<std::uint32_t>(data.size()));
    writeLe32(buffer, Srb::TimeOutValue, Srb::TimeOutValueSeconds);
    writeBytes(buffer, Srb::Cdb, cdb);

    // On a failed control, every output except lowLevelError keeps the value it had before the
    // call.
    if (!sendAac(node, buffer, lowLevelError))
    {
        return false;
    }
    // These are read from the buffer after the control has overwritten it, so the driver's
    // transferred length replaces the requested one.
    transferred = readLe32(buffer, Srb::DataTransferLength);
    scsiStatus = readU8(buffer, Srb::ScsiStatus);
    srbStatus = readU8(buffer, Srb::SrbStatus);
    if (foundNoDevice(srbStatus))
    {
        // Nothing took the request: no data, status or sense came back.
        transferred = 0;
        lowLevelError = Platform::SystemError::IoDevice;
        return false;
    }
    if (transferKind == TransferKind::DataIn || transferKind == TransferKind::DataBoth)
    {
        // The whole data span is copied back, not only the transferred count.
        readBytes(buffer, dataOffset, data);
    }
    // Without a sense area, senseLength is left as it was.
    if (!senseArea.empty())
    {
        // The driver writes back how many sense bytes it delivered, and the smaller of that and
        // the area is copied. For example, 18 delivered into a 32-byte area copies 18.
        std::size_t delivered =
            std::min<std::size_t>(readU8(buffer, Srb::SenseInfoBufferLength), senseArea.size());
        readBytes(buffer, Srb::Sense, senseArea.first(delivered));
        senseLength = static_cast<std::uint32_t>(delivered);
    }
    // An SRB status of 0 counts as failure even though the control succeeded; lowLevelError then
    // stays 0.
    return srbStatus != 0;
}

bool sendAacApiAdapterControl(const DeviceNode& node, std::uint8_t controlByte, std::uint32_t& lowLevelError)
{
    namespace Control = AacApi::AdapterControl;
    std::vector<std::uint8_t> buffer(Control::Size, 0);
    writeMiniportHeader(buffer, MiniportSignature::AacApi, AacApi::Timeout,
                        AacApi::ControlCode::AdapterControl);
    writeLe32(buffer, MiniportHeader::Length, Control::Length);
    writeU8(buffer, Control::ControlByte, controlByte);
    writeLe16(buffer, Control::ParameterWord, Control::ParameterWordValue);
    writeU8(buffer, Control::ParameterByte, Control::ParameterByteValue);
    writeLe32(buffer, Control::ParameterDword, Control::ParameterDwordValue);
    sendAac(node, buffer, lowLevelError);
    return readLe32(buffer, MiniportHeader::ReturnCode) == Control::SuccessReturnCode;
}

bool aacApiQueryAdapter(const DeviceNode& node)
{
    namespace Query = AacApi::AdapterQuery;
    namespace Information = AacApi::AdapterInformation;
    if (!isNodeOpen(node))
    {
        return false;
    }
    std::uint32_t lowLevelError = 0;
    std::vector<std::uint8_t> query(Query::Size, 0);
    writeMiniportHeader(query, MiniportSignature::AacApi, AacApi::Timeout, AacApi::ControlCode::AdapterQuery);
    writeLe32(query, MiniportHeader::Length, Query::Length);
    writeU8(query, Query::QueryByte, 1);
    // A failed query is remembered, but it does not stop the information request; only a failed
    // information request returns early.
    bool ok = sendAac(node, query, lowLevelError);

    std::vector<std::uint8_t> information(Information::Size, 0);
    writeMiniportHeader(information, MiniportSignature::AacApi, AacApi::Timeout,
                        AacApi::ControlCode::AdapterInformation);
    writeLe32(information, MiniportHeader::Length, Information::Length);
    if (!sendAac(node, information, lowLevelError))
    {
        return false;
    }
    // When the feature byte flags the extended block, the same buffer is cleared past its header,
    // rebuilt and sent again, asking for the extended information.
    if ((readU8(information, Information::FeatureByte) & Information::FeatureExtended) != 0)
    {
        std::fill(information.begin() + MiniportHeader::Size, information.end(), std::uint8_t{0});
        writeMiniportHeader(information, MiniportSignature::AacApi, AacApi::Timeout,
                            AacApi::ControlCode::AdapterInformation);
        writeLe32(information, MiniportHeader::Length, Information::Length);
        writeLe32(information, Information::Request, Information::RequestExtended);
        // The extended request must also succeed for the result to be true.
        ok = sendAac(node, information, lowLevelError) && ok;
    }
    return ok;
}

bool aacApiReadScsiAddress(SysModDeviceRecord::Fields& fields)
{
    DeviceNode node = openNode(SysModDeviceRecord::format(fields), false);
    if (!isNodeOpen(node))
    {
        return false;
    }
    // The adapter query is sent first and its result is not checked.
    aacApiQueryAdapter(node);
    std::uint32_t lowLevelError = 0;
    std::vector<std::uint8_t> allocation(Block::AllocatedSize, 0);
    bool ok = false;
    // The query block's answer flags must offer the SCSI address before the second block asks for
    // it. The second block overwrites the allocation, and the address is read from that answer.
    // For example, path 0, target 1 and LUN 0 give "SCSI:0:1:0".
    if (sendRequestBlock(node, allocation, Block::CommandQuery, lowLevelError) &&
        (readLe32(allocation, Block::AnswerFlags) & Block::AnswerFlagScsiAddress) != 0 &&
        sendRequestBlock(node, allocation, Block::CommandScsiAddress, lowLevelError))
    {
        std::string address = "SCSI:" + std::to_string(readLe16(allocation, Block::AnswerPath)) + ":" +
                              std::to_string(readLe16(allocation, Block::AnswerTarget)) + ":" +
                              std::to_string(readLe16(allocation, Block::AnswerLun));
        fields[SysModDeviceRecord::ProtocolAddress] = address;
        fields[SysModDeviceRecord::ParentProtocolAddress] = address;
        ok = true;
    }
    // The node is closed whether or not the address was read.
    closeNode(node);
    return ok;
}

} // namespace Interface::SysMod
