/*
 * A refusal clears the allowed flag and stores its reason; a comment only stores its own attribute
 * and leaves the flag as it is.
 */
#include "core/FilterReturn.h"

#include "core/vocabulary/AttributeNames.h"

namespace Core
{

void FilterReturn::setUnavailable(const std::string& reason)
{
    m_allowed = false;
    setAttribute(Attribute(ATTR_NAME_UNAVAILABLE_REASON, reason));
}

void FilterReturn::setComment(const std::string& comment)
{
    setAttribute(Attribute(ATTR_NAME_UNAVAILABLE_REASON_COMMENT, comment));
}

} // namespace Core
