#pragma once
// The end of a process's other threads. Qt starts threads of its own: its global pool scales and
// converts large pictures on several threads, and the network layer looks names up on others.
// Qt never joins them: at the end of the application the pool tells each thread to stop and waits
// until it reports that its work is over, and the thread then goes on tearing itself down (its
// thread-local data, the C library's share) while the process runs on towards its exit. Whatever
// runs at the exit (the C library's, or a checker's look at every thread) then meets threads
// half gone.

namespace desktop {

// Ends the threads Qt's global pool keeps and then waits, for at most timeoutMs, until every other
// thread of the process has wholly ended (the system lists a thread until then) or sleeps in a wait
// of its own, as the threads that live until the process ends do. True then; false when a thread
// still runs at the limit, or the system's list cannot be read. Called after the application object
// is gone, just before the process returns from main.
bool AwaitOtherThreads(int timeoutMs);

}  // namespace desktop
