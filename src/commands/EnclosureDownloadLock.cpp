/*
 * Defines the process-wide mutex object that the header declares extern.
 */
#include "commands/EnclosureDownloadLock.h"

Common::Synchronization::ProcessMutex EnclosureDownloadLock;
