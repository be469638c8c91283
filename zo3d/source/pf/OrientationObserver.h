#ifndef PF_ORIENTATIONOBSERVER_H
#define PF_ORIENTATIONOBSERVER_H

#include <gr/Context.h>

namespace pf
{

/** Told when the screen turned (the web views turn with it). */
class OrientationObserver
{
public:
    virtual void onOrientationChanged(gr::Context::OrientationType orientation) = 0;

protected:
    ~OrientationObserver() = default;
};

} // namespace pf

#endif
