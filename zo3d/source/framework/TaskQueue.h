#ifndef FRAMEWORK_TASKQUEUE_H
#define FRAMEWORK_TASKQUEUE_H

#include <functional>
#include <mutex>
#include <vector>

namespace framework
{

/**
 * Work for the main thread. Any thread posts a task; the shell drains the
 * queue once per loop iteration, also while the application's updates are
 * stopped. A drain runs the tasks posted before it began, in posting order;
 * a task posted while a drain runs (by a task or by another thread) waits
 * for the next drain. The shell drops what is left, unrun, before it
 * deletes the application.
 */
class TaskQueue
{
public:
    typedef std::function<void()> Task;

    /** The process's queue. */
    static TaskQueue& main();

    /** Queues a task; thread-safe. */
    void post(Task task);

    /** Runs the queued tasks on the calling thread; returns how many ran. */
    int drain();

    /** Forgets every queued task without running it. */
    void discard();

    /** Whether tasks are waiting. */
    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Task> m_tasks;
};

} // namespace framework

#endif
