#pragma once

// The library-wide command timing switch. Off at load; the layout
// registration sets it once at start-up. When it is on, every transport
// sender writes how long each command took to the library log.
bool isCommandTimingLogEnabled() noexcept;
void setCommandTimingLogEnabled(bool enabled) noexcept;
