#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class Sensor;

// Implemented by every operation that serves Sensor devices; the device's
// accept hands itself to visit.
class VisitorSensor
{
public:
    virtual ~VisitorSensor() = default;

    virtual Core::OperationReturn visit(Sensor& device) = 0;
};

} // namespace Schema
