// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

// Every layout of the controller's data structures, by family.

#include "commands/CachePowerSensorLayouts.h"
#include "commands/ControllerIdentityLayouts.h"
#include "commands/DeferredUpdateLayouts.h"
#include "commands/DriveMonitoringLayouts.h"
#include "commands/EncryptionLayouts.h"
#include "commands/FeaturePageMaintenanceLayouts.h"
#include "commands/LogicalDriveLayouts.h"
#include "commands/PayloadNvramLayouts.h"
#include "commands/PhysicalDriveLayouts.h"
#include "commands/SubsystemBusEnclosureLayouts.h"
#include "commands/SurfaceAnalysisPerformanceLayouts.h"
