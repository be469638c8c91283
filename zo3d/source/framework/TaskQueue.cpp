/*
 * Posting appends under the mutex; draining and discarding swap the list out under the lock and
 * work on it unlocked.
 */
#include <framework/TaskQueue.h>

#include <utility>

namespace framework
{

TaskQueue& TaskQueue::main()
{
    static TaskQueue queue;
    return queue;
}

void TaskQueue::post(Task task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

int TaskQueue::drain()
{
    std::vector<Task> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_tasks);
    }
    // Tasks run without the lock held, so a task can post without deadlock; its post lands in the
    // emptied list and waits for the next drain.
    for (Task& task : batch)
        task();
    return static_cast<int>(batch.size());
}

void TaskQueue::discard()
{
    std::vector<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_tasks);
    }
}

bool TaskQueue::empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.empty();
}

} // namespace framework
