#pragma once

#include <string>

// The function trace: the engine and the front end write one line at the
// entry of their functions ("<source>-> <class and method>"). Until start-up
// has ended the lines are numbered and kept in memory. Afterwards a line is
// appended to the trace file only while tracing is enabled, the lines kept
// from start-up ahead of the first one; a run of identical lines is written
// once, followed by a "{do}" line carrying the number of the last repeat.
// Nothing is reported to the caller.
void ocFunctionTrace(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// Marks the end of the engine's start-up (whether or not it succeeded).
void ocFunctionTraceStartupEnded();

// The engine's trace-file setting: a non-empty name enables tracing into
// that file, an empty one disables it.
void ocFunctionTraceSetFile(const std::string& fileName);

// The decimal text of a trace line number.
std::string traceCounterText(unsigned int number);
