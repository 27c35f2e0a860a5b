#pragma once

#include "commands/PhysicalDriveLayouts.h"
#include "common/SharedPtr.h"
#include "core/AttributePublisher.h"
#include "core/Device.h"

#include <cstdint>
#include <string>

namespace Schema
{

class PhysicalDrive;

// What is known of sanitize erasing on one physical drive of an array
// controller: whether controller and drive support it, its methods, lock
// policy and estimated times, and the progress of an erase in hand. Asks the
// controller when it supports sanitize; otherwise, where direct access is
// allowed, the drive itself (SCSI or ATA by its interface, a drive of
// 4096-byte blocks as one of its base interface). Every command failure
// leaves what it would have set at its start value; nothing is thrown.
// Reads only: a drive left in a failed sanitize is reported as failed, never
// taken out of that state here.
class Sanitize : public Core::AttributePublisher
{
public:
    // The drive's progress record: drive status, erase status and pattern
    // texts and the percentage complete.
    struct Progress
    {
        std::string driveStatus;
        std::string eraseStatus;
        std::string pattern;
        std::uint16_t percent = 0;
    };

    // `identified`: the drive's Identify Physical Drive reply when the caller
    // read it already (a failed one is all zero); without it the
    // controller's capabilities are read with an identify of its own.
    explicit Sanitize(const Common::shared_ptr<Core::Device>& drive,
                      const PHYSICAL_DRIVE_STATUS* identified = nullptr);
    ~Sanitize() override = default;

    // True for a drive that declares its sanitize support, else for a
    // maker's model ("ZK " and a listed product) of the catalogue's list.
    bool IsWhitelistedDrive(const std::string& model) const;
    bool IsDirectAccessAllowed() const { return m_directAccessAllowed; }
    bool ControllerSupportsSanitize() const { return m_controllerSupportsSanitize; }

    // The controller's view when it supports sanitize, else the drive's own
    // (only where direct access is allowed). Fields a step does not set keep
    // what the caller put in.
    void ReadEraseProgress(Progress& progress);
    // The controller's Sense Drive Erase Progress.
    void SenseDriveEraseProgress(Progress& progress);

    bool eraseSupported() const { return m_eraseSupported; }
    bool cryptoScrambleSupported() const { return m_cryptoScrambleSupported; }
    bool blockEraseSupported() const { return m_blockEraseSupported; }
    bool overwriteSupported() const { return m_overwriteSupported; }
    bool unrestrictedSupported() const { return m_unrestrictedSupported; }
    bool freezeLockSupported() const { return m_freezeLockSupported; }
    bool antifreezeLockSupported() const { return m_antifreezeLockSupported; }
    bool freezeError() const { return m_freezeError; }
    bool antifreezeError() const { return m_antifreezeError; }
    // 0 none, 1 freeze, 2 anti-freeze, 3 unknown.
    std::uint32_t lockState() const { return m_lockState; }
    std::uint16_t estimatedTime() const { return m_estimatedTime; }
    std::uint16_t cryptoEstimatedTime() const { return m_cryptoEstimatedTime; }

    // The lock state's attribute value.
    static std::string lockText(std::uint32_t state);
    // The erase progress of a controller's erase state word.
    static void decodeEraseState(std::uint16_t word, Progress& progress);
    // Percent of a 16-bit progress indication, rounded.
    static std::uint16_t progressPercent(std::uint16_t indication);

private:
    enum class Family
    {
        Ata,
        Scsi,
        Other,
    };

    Family driveFamily() const;
    void readControllerCapabilities(const PHYSICAL_DRIVE_STATUS& reply);
    void readDriveCapabilities();
    void readScsiCapabilities();
    void readAtaCapabilities();
    // The vendor sanitize page (SCSI VPD or ATA log, 60 bytes).
    void readVendorPage(const std::uint8_t* page, bool overwrite, bool blockErase);
    void readDriveEraseProgress(Progress& progress);
    void readScsiSanitizeStatus(Progress& progress);
    void readAtaSanitizeStatus(Progress& progress);

    Common::shared_ptr<Core::Device> m_drive;
    PhysicalDrive* m_driveDevice = nullptr;
    Common::shared_ptr<Core::Device> m_controller;
    std::uint16_t m_driveNumber = 0;
    bool m_controllerSupportsSanitize = false;
    bool m_directAccessAllowed = false;
    bool m_eraseSupported = false;
    bool m_cryptoScrambleSupported = false;
    bool m_blockEraseSupported = false;
    bool m_overwriteSupported = false;
    bool m_listed = false;
    bool m_unrestrictedSupported = false;
    bool m_freezeLockSupported = false;
    bool m_antifreezeLockSupported = false;
    bool m_antifreezeError = false;
    bool m_freezeError = false;
    std::uint32_t m_lockState = 3;
    std::uint16_t m_estimatedTime = 0;
    std::uint16_t m_cryptoEstimatedTime = 0;
};

} // namespace Schema
