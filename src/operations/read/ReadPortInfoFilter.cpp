/*
 * Applies no rule: every device gets a default FilterReturn, and the device argument is never
 * read.
 */
#include "operations/read/ReadPortInfoFilter.h"

namespace Operations
{

Core::FilterReturn ReadPortInfoFilter::applyImpl(Common::shared_ptr<Core::Device>) const
{
    return Core::FilterReturn();
}

} // namespace Operations
