#pragma once

#include "commands/DriveMap.h"
#include "common/Any.h"
#include "common/CopyPtr.h"
#include "sysmod/BMICDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Drive maps read out of one field of one reply structure. Each family knows
// every place the controller may have put the field: the legacy form at a
// fixed position, or the extended form (for controllers with more drives)
// located by an offset field. It picks the form from the controller's device
// counts or from the reply's own fixed length, and copies the map. Before a
// reply is written back, clearIn zeroes the representations of the field
// that the map does not use, so that the controller finds the drive
// information only where the caller fills it.
//
// Template arguments after the structure: OldPos, LegPos and ExtPos are byte
// positions in it, OldLen and LegLen lengths in bytes, OffWidth the width of
// the offset field at ExtPos. OldPos and OldLen name the oldest 32-drive
// field, which the maps never read and only clear.

template <class Reply>
class DriveMapTemplateBase;

template <class S>
class DriveMapTemplateBase<Common::copy_ptr<S>> : public DriveMap
{
public:
    using Structure = S;

    // Zeroes the representations of the field this map does not use; the
    // representation in use and the map's own bytes stay.
    virtual void clearIn(Common::copy_ptr<S>& reply) const = 0;

protected:
    // Where a form lies: at a position, or (offset width not 0) at the
    // offset held by the field at the position. A form of length 0 does not
    // exist: the map is empty.
    struct Form
    {
        std::size_t position;
        std::uint64_t length;
        bool scalarCopy;
        std::uint8_t offsetWidth;
    };

    DriveMapTemplateBase() = default;

    // The legacy form up to the cut, the extended form above it; then the
    // map is copied out of the reply.
    void read(const Common::copy_ptr<S>& reply, bool useExtended, const Form& legacy, const Form& extended)
    {
        const Form& form = useExtended ? extended : legacy;
        describe(form.position, form.length, form.scalarCopy, form.offsetWidth);
        allocate();
        copyFrom(reply.bytes());
    }

    bool extended() const { return offsetWidth() != 0; }
    // Array templates: elements of the width in the map.
    std::uint64_t elements(std::uint64_t width) const { return mapLength() / width; }

    // Clearing: the oldest form, the legacy form when the extended one is in
    // use, and the extended form (when its offset field points anywhere)
    // when the legacy one is in use.
    void clearLegacyWhenExtended(Common::copy_ptr<S>& reply, std::size_t position, std::uint64_t length) const
    {
        if (extended())
        {
            DriveMap::zero(reply.bytes(), position, length);
        }
    }
    void clearExtendedWhenLegacy(Common::copy_ptr<S>& reply, std::size_t offsetPosition,
                                 std::uint8_t width) const
    {
        if (!extended())
        {
            DriveMap::zeroAtOffset(reply.bytes(), offsetPosition, width, mapLength());
        }
    }

    // Fields of the reply that choose the form and size the extended map.
    static std::uint32_t fixedLength(const Common::copy_ptr<S>& reply)
    {
        return reply ? reply->dwFixedStructureLength.value() : 0;
    }
    static std::uint16_t maxLogical(const Common::copy_ptr<S>& reply)
    {
        return reply ? reply->wMaximumLogicalDevicesSupported.value() : 0;
    }
    static std::uint16_t maxPhysical(const Common::copy_ptr<S>& reply)
    {
        return reply ? reply->wMaximumPhysicalDevicesSupported.value() : 0;
    }
    static constexpr std::uint64_t bitmapBytes(std::uint64_t drives) { return (drives + 7) / 8; }
    // The controller's physical-device count above which the extended forms
    // are used.
    static constexpr std::uint16_t LegacyPhysicalDevices = 128;
};

// One bit per physical drive: up to 128 drives the LegLen-byte map at
// LegPos, above that ceil(drives / 8) bytes through the offset field.
template <class Reply, std::size_t OldPos, std::size_t OldLen, std::size_t LegPos, std::size_t LegLen,
          std::size_t ExtPos, std::uint8_t OffWidth>
class PhysicalDriveDriveMapTemplate3 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    PhysicalDriveDriveMapTemplate3(Interface::SysMod::BMICDevice& device, const Reply& reply)
    {
        const std::uint16_t drives = device.maxPhysicalDevices();
        this->read(reply, drives > this->LegacyPhysicalDevices, {LegPos, LegLen, false, 0},
                   {ExtPos, this->bitmapBytes(drives), false, OffWidth});
    }

    void clearIn(Reply& reply) const override
    {
        DriveMap::zero(reply.bytes(), OldPos, OldLen);
        this->clearLegacyWhenExtended(reply, LegPos, LegLen);
        this->clearExtendedWhenLegacy(reply, ExtPos, OffWidth);
    }
};

// One bit per logical drive: while the reply's fixed length ends at or
// before ExtPos the LegLen-byte scalar at LegPos, else ceil(max logical / 8)
// bytes through the offset field.
template <class Reply, std::size_t LegPos, std::size_t LegLen, std::size_t ExtPos, std::uint8_t OffWidth>
class LogicalDriveDriveMapTemplate2 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    LogicalDriveDriveMapTemplate2(Interface::SysMod::BMICDevice&, const Reply& reply)
    {
        this->read(reply, this->fixedLength(reply) > ExtPos, {LegPos, LegLen, true, 0},
                   {ExtPos, this->bitmapBytes(this->maxLogical(reply)), false, OffWidth});
    }

    void clearIn(Reply& reply) const override { this->clearLegacyWhenExtended(reply, LegPos, LegLen); }
};

// One byte per logical drive of the controller, through the offset field
// (its caller builds it only when the reply's fixed length reaches beyond
// ExtPos).
template <class Reply, std::size_t ExtPos, std::uint8_t OffWidth>
class LogicalDriveByteArrayTemplate1 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    LogicalDriveByteArrayTemplate1(Interface::SysMod::BMICDevice& device, const Reply& reply)
    {
        const typename DriveMapTemplateBase<Reply>::Form form{ExtPos, device.maxLogicalDevices(), false,
                                                              OffWidth};
        this->read(reply, true, form, form);
    }

    std::uint64_t bitCount() const override { return this->elements(1); }
    void clearIn(Reply&) const override {}
};

// A byte (legacy: LegLen bytes at LegPos) or a 16-bit word (extended: one per
// logical drive of the reply, through the offset field) per logical drive.
template <class Reply, std::size_t LegPos, std::size_t LegLen, std::size_t ExtPos, std::uint8_t OffWidth>
class LogicalDriveByteWordArrayTemplate2 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    LogicalDriveByteWordArrayTemplate2(Interface::SysMod::BMICDevice&, const Reply& reply)
    {
        this->read(reply, this->fixedLength(reply) > ExtPos, {LegPos, LegLen, false, 0},
                   {ExtPos, 2 * static_cast<std::uint64_t>(this->maxLogical(reply)), false, OffWidth});
    }

    std::uint64_t bitCount() const override { return this->elements(this->extended() ? 2 : 1); }

    // Element i: an unsigned 16-bit value in the extended form, an unsigned
    // 8-bit value in the legacy form. An index at or beyond bitCount answers
    // an empty value.
    Common::Any at(std::uint64_t index) const
    {
        if (index >= bitCount())
        {
            return {};
        }
        const auto map = this->bytes();
        if (this->extended())
        {
            return static_cast<std::uint16_t>(map[2 * index] | (map[2 * index + 1] << 8));
        }
        return static_cast<std::uint8_t>(map[index]);
    }

    void clearIn(Reply& reply) const override { this->clearLegacyWhenExtended(reply, LegPos, LegLen); }
};

// A 32-bit value per logical drive: LegLen bytes at LegPos, or four bytes per
// logical drive of the reply through the offset field.
template <class Reply, std::size_t LegPos, std::size_t LegLen, std::size_t ExtPos, std::uint8_t OffWidth>
class LogicalDriveDWordArrayTemplate2 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    LogicalDriveDWordArrayTemplate2(Interface::SysMod::BMICDevice&, const Reply& reply)
    {
        this->read(reply, this->fixedLength(reply) > ExtPos, {LegPos, LegLen, false, 0},
                   {ExtPos, 4 * static_cast<std::uint64_t>(this->maxLogical(reply)), false, OffWidth});
    }

    std::uint64_t bitCount() const override { return this->elements(4); }
    void clearIn(Reply& reply) const override { this->clearLegacyWhenExtended(reply, LegPos, LegLen); }
};

// A 16-bit value per logical drive of the reply through the offset field;
// empty while the reply's fixed length ends at or before ExtPos.
template <class Reply, std::size_t ExtPos, std::uint8_t OffWidth>
class LogicalDriveWordArrayTemplate1 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    LogicalDriveWordArrayTemplate1(Interface::SysMod::BMICDevice&, const Reply& reply)
    {
        this->read(reply, this->fixedLength(reply) > ExtPos, {0, 0, false, 0},
                   {ExtPos, 2 * static_cast<std::uint64_t>(this->maxLogical(reply)), false, OffWidth});
    }

    std::uint64_t bitCount() const override { return this->elements(2); }
    void clearIn(Reply&) const override {}
};

// A byte per physical drive of the controller through the offset field;
// empty on a controller with at most 128 physical devices.
template <class Reply, std::size_t ExtPos, std::uint8_t OffWidth>
class PhysicalDriveByteArrayTemplate1 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    PhysicalDriveByteArrayTemplate1(Interface::SysMod::BMICDevice& device, const Reply& reply)
    {
        const std::uint16_t drives = device.maxPhysicalDevices();
        this->read(reply, drives > this->LegacyPhysicalDevices, {0, 0, false, 0},
                   {ExtPos, drives, false, OffWidth});
    }

    std::uint64_t bitCount() const override { return this->elements(1); }
    void clearIn(Reply&) const override {}
};

// A byte per physical drive of the controller: up to 128 drives at LegPos
// (never more than LegLen bytes), above that through the offset field.
template <class Reply, std::size_t LegPos, std::size_t LegLen, std::size_t ExtPos, std::uint8_t OffWidth>
class PhysicalDriveByteArrayTemplate2 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    PhysicalDriveByteArrayTemplate2(Interface::SysMod::BMICDevice& device, const Reply& reply)
    {
        const std::uint16_t drives = device.maxPhysicalDevices();
        this->read(reply, drives > this->LegacyPhysicalDevices,
                   {LegPos, std::min<std::uint64_t>(drives, LegLen), false, 0},
                   {ExtPos, drives, false, OffWidth});
    }

    std::uint64_t bitCount() const override { return this->elements(1); }

    void clearIn(Reply& reply) const override
    {
        this->clearLegacyWhenExtended(reply, LegPos, LegLen);
        this->clearExtendedWhenLegacy(reply, ExtPos, OffWidth);
    }
};

// A byte (legacy: LegLen bytes at LegPos, up to 128 drives) or a 16-bit word
// (extended: two bytes per physical drive of the controller through the
// offset field) per physical drive.
template <class Reply, std::size_t OldPos, std::size_t OldLen, std::size_t LegPos, std::size_t LegLen,
          std::size_t ExtPos, std::uint8_t OffWidth>
class PhysicalDriveByteByteWordArrayTemplate3 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    PhysicalDriveByteByteWordArrayTemplate3(Interface::SysMod::BMICDevice& device, const Reply& reply)
    {
        const std::uint16_t drives = device.maxPhysicalDevices();
        this->read(reply, drives > this->LegacyPhysicalDevices, {LegPos, LegLen, false, 0},
                   {ExtPos, 2 * static_cast<std::uint64_t>(drives), false, OffWidth});
    }

    std::uint64_t bitCount() const override { return this->elements(this->extended() ? 2 : 1); }

    void clearIn(Reply& reply) const override
    {
        DriveMap::zero(reply.bytes(), OldPos, OldLen);
        this->clearLegacyWhenExtended(reply, LegPos, LegLen);
    }
};

// A 16-bit value per physical drive of the reply through the offset field;
// empty while the reply's fixed length ends at or before ExtPos.
template <class Reply, std::size_t ExtPos, std::uint8_t OffWidth>
class PhysicalDriveWordArrayTemplate1 : public DriveMapTemplateBase<Reply>
{
    static_assert(OffWidth != 0);

public:
    PhysicalDriveWordArrayTemplate1(Interface::SysMod::BMICDevice&, const Reply& reply)
    {
        this->read(reply, this->fixedLength(reply) > ExtPos, {0, 0, false, 0},
                   {ExtPos, 2 * static_cast<std::uint64_t>(this->maxPhysical(reply)), false, OffWidth});
    }

    std::uint64_t bitCount() const override { return this->elements(2); }
    void clearIn(Reply&) const override {}
};
