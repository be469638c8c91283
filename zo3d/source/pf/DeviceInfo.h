#ifndef PF_DEVICEINFO_H
#define PF_DEVICEINFO_H

#include <pf/PlatformImpls.h>

#include <lang/Object.h>
#include <lang/Ptr.h>

namespace pf
{

/**
 * Names the hardware model and the system version. Made on the stack where
 * needed; each instance forwards to the process's implementation, which is
 * the platform's own unless one was installed with setImplementation (tests
 * use that to act as another device).
 */
class DeviceInfo : public lang::Object
{
public:
    DeviceInfo();

    /** The hardware model (the machine name on Linux); the empty text when unknown. */
    lang::String getModel() const;
    /** The system version; the empty text when unknown. */
    lang::String getOSVersion() const;

    /** Replaces the process's implementation; null restores the platform's own. */
    static void setImplementation(DeviceInfoImpl* impl);

private:
    lang::Ptr<DeviceInfoImpl> m_impl;
};

} // namespace pf

#endif
