// A few worker threads for work that needs no emulated PC (checksums of bytes
// already read): jobs queued from the program's one thread, run in any order,
// and waited for together.
#pragma once
#include <functional>

// Queues a job; while as many jobs wait as there are workers, waits for room
// first (so the bytes held for waiting jobs stay bounded). Without workers
// (one core) the job runs at once on the caller's thread.
void workers_run(std::function<void()> job);

// Returns once every queued job has ended.
void workers_wait();

// workers_run for a job the caller waits for on its own: *ended is set,
// under the pool's lock, once the job has run.
void workers_runflag(std::function<void()> job, bool *ended);

// Returns once *ended (of workers_runflag) is set.
void workers_waitfor(const bool *ended);

// The number of worker threads (started on first use: the cores less one, at
// most 8; ZORVTHREADS overrides, 0 runs every job on the caller's thread).
int workers_count();
