/*
 * Accepts any parameter file path without reading it and returns true.
 */
#include "TavFlash.h"
bool TavFlash::readParameterFile(const std::string&)
{
    return true;
}
