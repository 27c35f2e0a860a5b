#pragma once

// What one load of the library takes from the process that the code linked
// into it (the C++ runtime and its thread library are linked statically)
// would otherwise keep after the library is unloaded: the thread library
// takes a thread-storage index at its first use, a thread handle and an
// event for every thread of the host that calls into it, and semaphores,
// events and critical sections for its locks (a condition variable that
// cannot be destroyed keeps them), and it frees neither them nor its memory
// when the library goes.
//
// The library is linked so that the allocation functions and these system
// calls of everything in it come here first (-Wl,--wrap): memory comes from
// a heap of the load's own, and the storage indexes and handles the calls
// make are noted until they are given back. When the library is unloaded,
// after the C runtime has ended its static objects, giveBack() frees the
// indexes, closes the handles and deletes the critical sections still noted
// and destroys the heap, so a
// host that loads the library again and again keeps nothing of an earlier
// load. At the end of the process nothing is given back.
namespace LoadResources
{

void giveBack();

} // namespace LoadResources
