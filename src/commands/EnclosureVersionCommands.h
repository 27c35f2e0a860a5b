#pragma once

#include "commands/ScsiCommand.h"
#include "commands/VersionTextList.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// RECEIVE DIAGNOSTIC RESULTS of the enclosure's configuration page (page 1)
// into the caller's 1032-byte buffer; afterwards the page length (bytes 2-3)
// and the generation code (bytes 4-7) are in host order.
class ReadEnclosureConfigurationDiagnosticPage : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x1C;
    static constexpr std::uint8_t PageCode = 0x01;
    static constexpr std::size_t Size = 1032;

    explicit ReadEnclosureConfigurationDiagnosticPage(std::span<std::uint8_t> buffer);

    bool send(Interface::SysMod::SCSIDevice& device) override;

    // The product revision level of the first enclosure descriptor (bytes
    // 44-47), its digits and dots.
    std::string productRevision() const;

private:
    std::span<std::uint8_t> m_buffer;
    std::array<std::uint8_t, 6> m_cdb{};
};

// RECEIVE DIAGNOSTIC RESULTS of the element descriptor page (page 7) into the
// caller's 1032-byte buffer, converted as the configuration page is; a
// successful read is then parsed against the configuration page read
// before it into 22 version texts, one per element type (see parse).
class ReadEnclosureSubcomponentVersions2 : public ScsiCommand
{
public:
    static constexpr std::uint8_t PageCode = 0x07;
    static constexpr std::size_t Size = 1032;
    static constexpr std::size_t TypeCount = 22;
    // The two link-module texts, which stand in for each other.
    static constexpr std::size_t PortALinkModule = 6;
    static constexpr std::size_t PortBLinkModule = 12;

    ReadEnclosureSubcomponentVersions2(std::span<std::uint8_t> elementPage,
                                       std::span<const std::uint8_t> configurationPage);

    bool send(Interface::SysMod::SCSIDevice& device) override;

    // Fills the version texts from the element descriptor page held and the
    // configuration page given. The configuration page's first 22 type
    // descriptor headers give the element counts; the element descriptors
    // are walked type by type, each of a type taken as long as the first, and
    // the versions read at the fixed text offset of the types that carry
    // one. Positions beyond either page are not read. Always true.
    bool parse(std::span<const std::uint8_t> configurationPage);

    const std::string& text(std::size_t type) const { return m_versions.text(type); }

private:
    std::span<std::uint8_t> m_elementPage;
    std::span<const std::uint8_t> m_configurationPage;
    std::array<std::uint8_t, 6> m_cdb{};
    VersionTextList<TypeCount> m_versions;
};

// READ BUFFER of the enclosure's version buffer (0xD0) into the caller's
// 164-byte buffer, parsed into 7 version texts (see parse).
class ReadEnclosureSubcomponentVersions : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x3C;
    static constexpr std::uint8_t BufferId = 0xD0;
    static constexpr std::size_t Size = 164;
    static constexpr std::size_t SlotCount = 7;

    explicit ReadEnclosureSubcomponentVersions(std::span<std::uint8_t> buffer);

    bool send(Interface::SysMod::SCSIDevice& device) override;

    // Walks the 8-byte version records from byte 4 while a record starts
    // with 0x10, at most 20: record byte 2 is the slot, bytes 4-7 the
    // version. Records of other slots and empty versions are skipped. Always
    // true.
    bool parse();

    const std::string& text(std::size_t slot) const { return m_versions.text(slot); }

private:
    std::span<std::uint8_t> m_buffer;
    std::array<std::uint8_t, 10> m_cdb{};
    VersionTextList<SlotCount> m_versions;
};
