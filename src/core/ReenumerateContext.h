#pragma once

#include "common/Map.h"
#include "common/SharedPtr.h"

#include <string>

namespace Core
{

// What the operations of one re-enumeration run share: the phase and named
// texts, above all ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, the unique id of
// the device the run started on.
class ReenumerateContext
{
public:
    enum Phase : int
    {
        PHASE_TOP_DOWN = 1,
        PHASE_BOTTOM_UP = 2,
    };

    explicit ReenumerateContext(int phase);

    // The process-wide context an operation holds outside a run: top-down
    // phase, no values. Every call hands out a share of the same object.
    static Common::shared_ptr<ReenumerateContext> defaultContext();

    int getPhase() const { return m_phase; }
    void setPhase(int phase) { m_phase = phase; }
    bool isBottomUp() const { return m_phase == PHASE_BOTTOM_UP; }

    void setValue(const std::string& name, const std::string& text);
    // The text of the name; the empty text when absent (nothing is added).
    std::string getValue(const std::string& name) const;
    bool hasValue(const std::string& name) const;

private:
    int m_phase;
    Common::map<std::string, std::string> m_values;
};

} // namespace Core
