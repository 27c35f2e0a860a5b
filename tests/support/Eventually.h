#pragma once

#include <functional>

namespace TestSupport
{

// Polls until the condition holds: true then. False when it still does not
// after ten minutes of wall time, a limit only a broken run reaches, however
// slow or loaded the machine and whatever the clock's scale. The pauses
// between polls are wall time too: they move no virtual time.
bool eventually(const std::function<bool()>& condition);

} // namespace TestSupport
