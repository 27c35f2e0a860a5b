#pragma once

#include "common/ProcessMutex.h"

// Held around each chunked WRITE BUFFER piece of an enclosure firmware
// download, its resends included, so that the pieces of all enclosure
// downloads of the process never overlap. Made when the library is loaded.
extern Common::Synchronization::ProcessMutex EnclosureDownloadLock;
