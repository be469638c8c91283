#ifndef NETWORKOPERATION_H
#define NETWORKOPERATION_H

#include <lang/Object.h>

/**
 * What the sharing manager needs of an upload or download operation to own
 * it: whether its request thread has returned, and a way to stop it.
 */
class NetworkOperation : public lang::Object
{
public:
    /** Whether no request thread of the operation is running any more (or none was started). */
    virtual bool HasThreadEnded() const = 0;

    /**
     * Aborts a running request at once and waits for its thread; its
     * results are not reported. Never called on the operation's own thread.
     */
    virtual void Cancel() = 0;
};

#endif
