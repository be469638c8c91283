#ifndef UI_MAINTHREADHANDOFF_H
#define UI_MAINTHREADHANDOFF_H

#include <functional>
#include <memory>

namespace UI
{

/**
 * Work handed from network threads to the main thread's task queue that
 * runs only while its owner lives: the owner holds one of these as a member
 * and, being destroyed on the main thread, cancels what it posted.
 */
class MainThreadHandoff
{
public:
    MainThreadHandoff() : _alive(std::make_shared<char>(0)) {}

    /** Queues work for the main thread; any thread. */
    void Post(std::function<void()> work) const;
    /**
     * The work made to do nothing once the owner is gone, for a caller
     * that runs it later on the main thread. Made on the main thread.
     */
    std::function<void()> Guard(std::function<void()> work) const;

private:
    std::shared_ptr<char> _alive;
};

} // namespace UI

#endif
