#ifndef FRAMEWORK_OSINTERFACE_H
#define FRAMEWORK_OSINTERFACE_H

#include <lang/String.h>

namespace framework
{

/**
 * The platform as the application sees it. The shell creates one
 * implementation before the application, hands it to the application's
 * constructor and deletes it after the application.
 */
class OSInterface
{
public:
    virtual ~OSInterface();

    /** The folder of the application's read-only data (the bundle). */
    virtual lang::String getDefaultDataPath() = 0;
};

} // namespace framework

#endif
