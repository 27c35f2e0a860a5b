// The library log capture of the device access tests, built into these tests
// as well.
#include "sysmod/LogCapture.cpp"
