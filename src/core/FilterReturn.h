#pragma once

#include "core/AttributePublisher.h"
#include "core/AttributeSource.h"

#include <string>

namespace Core
{

// A filter's verdict on one operation for one device: allowed, or refused
// with ATTR_NAME_UNAVAILABLE_REASON (an ATTR_VALUE_UNAVAILABLE_REASON_ value)
// and optionally ATTR_NAME_UNAVAILABLE_REASON_COMMENT. A new verdict allows
// and has no attributes; copying one copies its attributes and its flag.
class FilterReturn : public AttributePublisher, public AttributeSource
{
public:
    FilterReturn() = default;
    FilterReturn(const FilterReturn& other) = default;
    FilterReturn& operator=(const FilterReturn& other) = default;
    ~FilterReturn() override = default;

    bool isAllowed() const { return m_allowed; }
    void setAllowed(bool allowed) { m_allowed = allowed; }

    // Refuses with the reason, replacing an earlier one (stored even when
    // empty).
    void setUnavailable(const std::string& reason);
    // Sets the comment (even when empty); the verdict itself stays as it is.
    void setComment(const std::string& comment);

private:
    bool m_allowed = true;
};

} // namespace Core
