#pragma once

#include "commands/PhysicalDriveLayouts.h"
#include "common/SharedPtr.h"
#include "core/Device.h"

#include <cstdint>
#include <string>

namespace Operations
{

// Who a SEP is, taken before it restarts (to activate new firmware), so
// that it can be found again afterwards among the SEPs its controller
// reports: its SAS address, port, box and active path, and the controller's
// number of the box (enclosure) it belongs to.
//
// Below an array controller the snapshot comes from the controller's
// Identify Physical Drive reply for the SEP; a SEP whose identify fails has
// no snapshot and is never found again. A search asks the controller afresh
// for every SEP it reports and compares each reply:
//   - address: the same SAS address (never an all-zero one);
//   - port and box: both captured and equal, or, when an active path was
//     captured (multi-path controllers), the active path's port and box;
//   - with the model rules of a flash product id: any SEP of the same model
//     in the same box (for the models found again by model alone), and, for
//     the address-shift model, the address moved by 8 in its last byte the
//     way its firmware revision says.
// A SEP of another box is never taken for it by a model rule.
//
// Below a host bus adapter there is no controller to ask: the plain
// snapshot holds nothing, the flash worker's comes from the SEP's
// attributes, and a search answers false.
class SEPIdentity
{
public:
    // The snapshot of the SES firmware flash: address, port and box rules.
    explicit SEPIdentity(Common::shared_ptr<Core::Device> sep);
    // The snapshot of a flash worker for a SEP of the flash product id
    // (the model rules apply); told whether the SEP is below a controller.
    SEPIdentity(Common::shared_ptr<Core::Device> sep, bool behindController, const std::string& productId);

    // One search; false at once below a host bus adapter or without a
    // snapshot.
    bool isBackOnline() const;

    bool behindController() const { return m_behindController; }
    bool captured() const { return m_captured; }
    const std::string& wwid() const { return m_wwid; }
    const std::string& port() const { return m_port; }
    const std::string& activePathPort() const { return m_activePathPort; }
    std::uint8_t box() const { return m_box; }
    std::uint8_t activePathBox() const { return m_activePathBox; }
    float firmwareRevision() const { return m_firmwareRevision; }
    // "port:box" of the log lines: the port, else the active path's; the
    // box, else the active path's.
    std::string location() const;

private:
    void captureFromController();
    void captureFromAttributes();
    bool matches(const PHYSICAL_DRIVE_STATUS& reply) const;

    Common::shared_ptr<Core::Device> m_sep;
    bool m_behindController = false;
    bool m_modelRules = false;
    std::string m_productId; // flash product id (model rules only)
    bool m_captured = false;
    std::string m_wwid;
    std::string m_port;
    std::string m_activePathPort;
    std::uint8_t m_box = 0;
    std::uint8_t m_activePathBox = 0;
    std::uint8_t m_boxIndex = 0xFF;
    std::string m_inquiryProductId; // the model as the SEP reports it
    float m_firmwareRevision = 0.0f;
};

} // namespace Operations
