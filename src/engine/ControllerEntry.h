#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "engine/EnclosureEntry.h"

#include <set>
#include <string>
#include <vector>

// What the applicable list says about one controller.
struct ControllerInfo
{
    // The marketing name, or the engine's default name for its kind.
    std::string m_name;
    std::string m_slot;
    // The enclosures kept, in the order found.
    std::vector<EnclosureEntry> m_enclosures;
    bool m_anyToFlash = false;
};

// One applicable controller: the hand-over from discovery to the flash run.
// A copy shares the device and copies everything else.
struct ControllerEntry
{
    Common::shared_ptr<Core::Device> m_controller;
    bool m_dualDomain = false;
    // The active-path ports of the controller's SEPs when the entry was made.
    std::set<std::string> m_activePorts;
    // The product ids of the SEPs to flash.
    std::set<std::string> m_products;
    ControllerInfo m_info;
};
