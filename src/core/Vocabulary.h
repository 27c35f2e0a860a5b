#pragma once

// The whole vocabulary of the library: attribute names and values, device
// types, statuses, operation, association and event-source names. Each
// constant's text equals its name, so a constant converts to the text that
// attribute maps, argument lists and registry tables hold.

#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/EventSources.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
