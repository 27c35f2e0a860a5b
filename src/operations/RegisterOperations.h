#pragma once

// The registration of the library's operations with the core's registry: for
// every device type, the operations it offers, each either enabled (every
// device of the type offers it from the start) or waiting until a client
// allows it by name (Core::allowOperation). A client calls
// registerDeviceOperations, then registerFlashOperations, after the library is
// initialised and before it creates the root device. Each runs once per
// process; later calls do nothing. Neither takes a lock on the registry: the
// client registers on one thread before the first re-enumeration.

// The discover, read, association, root-setting and raw-command operations,
// and the status texts of an invalid field in a CDB or parameter list.
void registerDeviceOperations();

// The firmware, reset and background-activity operations, none of them
// enabled, and the status text of a refused firmware download. Works also
// before registerDeviceOperations: it registers the device types it needs.
void registerFlashOperations();
