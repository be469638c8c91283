#ifndef PF_PLATFORMIMPLS_H
#define PF_PLATFORMIMPLS_H

#include <lang/Object.h>
#include <lang/String.h>

namespace pf
{

/** Hardware and system names behind pf::DeviceInfo. */
class DeviceInfoImpl : public lang::Object
{
public:
    /** The hardware model; the empty text when unknown. */
    virtual lang::String getModel() const = 0;
    /** The system version, digits separated by points; the empty text when unknown. */
    virtual lang::String getOSVersion() const = 0;
};

} // namespace pf

#endif
