#pragma once

#include "commands/BmicCommand.h"
#include "common/CopyPtr.h"
#include "sysmod/BMICDevice.h"
#include "sysmod/TransferKind.h"

#include <cstdint>
#include <span>

// Reply lengths of controller commands: the largest a command carries and
// the length a reply declares for itself.
namespace ReplyLength
{
// The controller command's CDB carries the transfer length in 16 bits; a
// reply declared longer than that cannot be read whole and fails the send.
constexpr std::uint32_t Maximum = 0xFFFF;

// The 32-bit little-endian total length a reply states at the position; 0
// when that field lies beyond the bytes the reply brought back (the smaller
// of the buffer and the request's data length).
std::uint32_t declared(const Interface::SysMod::Command::BMICRequest& request,
                       std::span<const std::uint8_t> reply, std::size_t position);

// Fails a send whose reply declares more than Maximum bytes: the request's
// low-level error says the buffer is too small for the reply, and the
// library log names the opcode and the length.
void refuse(Interface::SysMod::Command::BMICRequest& request, std::uint32_t length);
} // namespace ReplyLength

// What the controller and logical-drive commands share: the reply buffer of
// the trait's structure, the block count, the transfer kind, and the send
// that agrees the reply length with the controller.
//
// The controller's transport remembers one reply length per opcode. The
// first read of an opcode settles it: the default reply size, or for a
// two-phase trait the total length the controller declares in a first
// (probe) reply. Later reads of the opcode use the remembered length without
// probing; the buffer grows to it but never shrinks below its own size. A
// two-phase reply that declares more than the buffer it arrived in is read
// again into a buffer of the declared length, and the remembered length
// grows to match, so a shorter remembered length never cuts a reply short.
template <class Trait>
class ControllerCommandBase : public BmicCommand
{
public:
    using Structure = typename Trait::Structure;

    // The reply (or, for a write, the parameter block): read it after a
    // successful execute, fill it before executing a write. Its byte size
    // is the larger of its initial size and the length agreed at the send.
    Common::copy_ptr<Structure>& reply() { return m_reply; }
    const Common::copy_ptr<Structure>& reply() const { return m_reply; }

    std::uint32_t blockCount() const { return m_blockCount; }
    std::uint32_t transferKind() const { return m_transferKind; }

protected:
    // How the first read of a two-phase opcode is settled.
    enum class FirstRead
    {
        // Probe with the default buffer; when the declared length fits, the
        // probe's reply is the reply.
        ProbeAndKeepFittingReply,
        // Probe only on a controller with more than 32 logical or 128
        // physical devices, and always read again after the probe.
        ProbeLargeControllersAndReadAgain,
    };

    // A zero-filled reply buffer of the trait's default size.
    explicit ControllerCommandBase(std::uint32_t blockCount)
        : m_reply(Common::copy_ptr<Structure>::element(Trait::DefaultReplySize)), m_blockCount(blockCount)
    {
    }
    // A copy of the caller's buffer; its byte size is kept.
    ControllerCommandBase(const Common::copy_ptr<Structure>& buffer, std::uint32_t blockCount)
        : m_reply(buffer), m_blockCount(blockCount)
    {
    }

    void setTransferKind(std::uint32_t transferKind) { m_transferKind = transferKind; }

    // Sends the request, whose opcode and address fields the caller has
    // filled: no data for a no-transfer command, the buffer as it is for a
    // write, and for a read a buffer of the agreed reply length.
    bool sendWithReply(Interface::SysMod::BMICDevice& device, FirstRead firstRead);

private:
    bool transfer(Interface::SysMod::BMICDevice& device)
    {
        m_request.m_data = m_reply.bytes();
        m_request.m_dataLength = static_cast<std::uint32_t>(m_reply.byteSize());
        return device.send(m_request, noCacheLookup(), noCacheStore());
    }

    std::uint32_t declaredLength() const
    {
        return ReplyLength::declared(m_request, m_reply.bytes(), Trait::LengthPosition);
    }

    // A new zero-filled buffer of the length when the current one is
    // shorter; the former contents are not carried over.
    void growReply(std::uint32_t length)
    {
        if (length > m_reply.byteSize())
        {
            m_reply = Common::copy_ptr<Structure>::element(length);
        }
    }

    bool probes(Interface::SysMod::BMICDevice& device, FirstRead firstRead) const
    {
        if (!Trait::TwoPhase)
        {
            return false;
        }
        return firstRead == FirstRead::ProbeAndKeepFittingReply || device.maxLogicalDevices() > 32 ||
               device.maxPhysicalDevices() > 128;
    }

    bool sendRead(Interface::SysMod::BMICDevice& device, FirstRead firstRead);
    // After a successful two-phase read: reads again when the reply declares
    // more than the buffer held.
    bool readDeclaredRest(Interface::SysMod::BMICDevice& device);

    Common::copy_ptr<Structure> m_reply;
    std::uint32_t m_blockCount = 0;
    std::uint32_t m_transferKind = Interface::SysMod::TransferKind::DataIn;
};

template <class Trait>
bool ControllerCommandBase<Trait>::sendWithReply(Interface::SysMod::BMICDevice& device, FirstRead firstRead)
{
    using namespace Interface::SysMod;
    m_request.m_transferKind = m_transferKind;
    m_request.m_data = {};
    m_request.m_dataLength = 0;
    if (m_transferKind == TransferKind::NoData)
    {
        m_request.m_blockCount = m_blockCount;
        return device.send(m_request, noCacheLookup(), noCacheStore());
    }
    if (m_transferKind == TransferKind::DataIn)
    {
        return sendRead(device, firstRead);
    }
    m_request.m_blockCount = m_blockCount;
    return transfer(device);
}

template <class Trait>
bool ControllerCommandBase<Trait>::sendRead(Interface::SysMod::BMICDevice& device, FirstRead firstRead)
{
    std::uint32_t length = device.replyLength(m_request);
    if (length == 0)
    {
        length = Trait::DefaultReplySize;
        device.setReplyLength(m_request, length);
        if (probes(device, firstRead))
        {
            // The probe goes out with the block count the request already
            // holds.
            const bool probed = transfer(device);
            if (probed)
            {
                const std::uint32_t declared = declaredLength();
                if (declared > ReplyLength::Maximum)
                {
                    ReplyLength::refuse(m_request, declared);
                    return false;
                }
                if (declared != 0)
                {
                    length = declared;
                }
            }
            device.setReplyLength(m_request, length);
            if (firstRead == FirstRead::ProbeAndKeepFittingReply && length <= m_reply.byteSize())
            {
                return probed;
            }
        }
    }
    if (length > ReplyLength::Maximum)
    {
        ReplyLength::refuse(m_request, length);
        return false;
    }
    growReply(length);
    m_request.m_blockCount = m_blockCount;
    if (!transfer(device))
    {
        return false;
    }
    return Trait::TwoPhase ? readDeclaredRest(device) : true;
}

template <class Trait>
bool ControllerCommandBase<Trait>::readDeclaredRest(Interface::SysMod::BMICDevice& device)
{
    const std::uint32_t declared = declaredLength();
    if (declared > ReplyLength::Maximum)
    {
        ReplyLength::refuse(m_request, declared);
        return false;
    }
    if (declared <= m_reply.byteSize())
    {
        return true;
    }
    if (declared > device.replyLength(m_request))
    {
        device.setReplyLength(m_request, declared);
    }
    growReply(declared);
    return transfer(device);
}
