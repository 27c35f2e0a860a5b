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
// load. At the end of the process nothing is given back: once the loader has
// begun to detach the libraries there (the system has stopped every other
// thread wherever it was, one of them perhaps in the middle of a note or an
// allocation), the wrappers leave the notes alone and free nothing, so that
// the C runtime's callbacks and the library's detach never wait for a lock a
// stopped thread holds.
namespace LoadResources
{

void giveBack();

// For the tests of the end of the process, which stop a thread for good
// where a thread of the library may be stopped when the process ends: in the
// middle of a change of the notes (stop runs with their lock held and never
// returns), or inside the load's heap (its handle, for HeapLock; the heap is
// made if no allocation has made it yet).
void stopWhileChangingNotes(void (*stop)());
void* heapOfLoad();

} // namespace LoadResources
