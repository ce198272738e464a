// The worker threads: a bounded queue, a count of unfinished jobs.
#include "platform/sys/workers.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

struct pool {
    std::mutex m;
    std::condition_variable work, room, idle, ended;
    struct queued {
        std::function<void()> job;
        bool *ended; // set once it has run, or nullptr
    };
    std::deque<queued> queue;
    std::vector<std::thread> threads;
    int pending = 0; // queued or running
    bool started = false, stopping = false;
    int count = 0;

    ~pool()
    {
        {
            std::lock_guard<std::mutex> l(m);
            stopping = true;
        }
        work.notify_all();
        for (auto &t : threads)
            t.join();
    }

    void loop()
    {
        for (;;) {
            queued q;
            {
                std::unique_lock<std::mutex> l(m);
                work.wait(l, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                q = std::move(queue.front());
                queue.pop_front();
            }
            room.notify_one();
            q.job();
            std::lock_guard<std::mutex> l(m);
            if (q.ended) {
                *q.ended = true;
                ended.notify_all();
            }
            if (--pending == 0) idle.notify_all();
        }
    }

    void start()
    {
        if (started) return;
        started = true;
        unsigned cores = std::thread::hardware_concurrency();
        count = cores > 1 ? int(cores) - 1 : 0;
        if (count > 8) count = 8;
        if (const char *v = getenv("ZORVTHREADS")) {
            char *end = nullptr;
            long n = strtol(v, &end, 10);
            if (end != v && *end == '\0' && n >= 0 && n <= 64) count = int(n);
        }
        for (int i = 0; i < count; i++)
            threads.emplace_back([this] { loop(); });
    }
};

pool &thepool()
{
    static pool p;
    return p;
}

} // namespace

int workers_count()
{
    pool &p = thepool();
    p.start();
    return p.count;
}

static void queue(std::function<void()> job, bool *ended)
{
    pool &p = thepool();
    p.start();
    if (p.count == 0) {
        job();
        if (ended) *ended = true;
        return;
    }
    {
        std::unique_lock<std::mutex> l(p.m);
        p.room.wait(l, [&p] { return p.queue.size() < size_t(p.count); });
        p.queue.push_back({std::move(job), ended});
        p.pending++;
    }
    p.work.notify_one();
}

void workers_run(std::function<void()> job)
{
    queue(std::move(job), nullptr);
}

void workers_runflag(std::function<void()> job, bool *ended)
{
    queue(std::move(job), ended);
}

void workers_waitfor(const bool *ended)
{
    pool &p = thepool();
    std::unique_lock<std::mutex> l(p.m);
    p.ended.wait(l, [ended] { return *ended; });
}

void workers_wait()
{
    pool &p = thepool();
    std::unique_lock<std::mutex> l(p.m);
    p.idle.wait(l, [&p] { return p.pending == 0; });
}
