/*
 * Wraps work in closures that hold a weak pointer to the owner's shared token, so the work runs
 * only while the token, and with it the owner, still exists.
 */
#include "Views/MainThreadHandoff.h"

#include <framework/TaskQueue.h>

namespace UI
{

void MainThreadHandoff::Post(std::function<void()> work) const
{
    std::weak_ptr<char> alive(_alive);
    framework::TaskQueue::main().post([alive, work] {
        if (alive.lock())
            work();
    });
}

std::function<void()> MainThreadHandoff::Guard(std::function<void()> work) const
{
    std::weak_ptr<char> alive(_alive);
    return [alive, work] {
        if (alive.lock())
            work();
    };
}

} // namespace UI
