#ifndef PF_DEVICEID_H
#define PF_DEVICEID_H

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace pf
{

/**
 * The device address text behind the device identifier.
 *
 * No network interface is read: a hardware address, hashed or not, names the
 * machine and, from its vendor prefix, can be found again from its SHA-1.
 * Instead each installation makes its own address once, from six random
 * bytes with the locally-administered bit set and the group bit clear, and
 * keeps its text in the application-data file "DeviceAddress.txt". The text
 * is six upper-case hexadecimal pairs separated by colons
 * ("%02X:%02X:%02X:%02X:%02X:%02X", 17 characters).
 *
 * A file that exists but does not hold exactly such a text is renamed to
 * "DeviceAddress.txt.bad" and a new address is made. When no address can be
 * kept (the file cannot be saved, a damaged one cannot be set aside, or no
 * random bytes are to be had) the text is "unavailable".
 */
class DeviceIDImpl : public lang::Object
{
public:
    /** The address file, relative to the application-data root. */
    static const char* const AddressFile;

    /** The text used when no address can be kept. */
    static const char* const Unavailable;

    /** The address text, without a terminating NUL. */
    lang::Array<char> getDeviceID() const;

    /** Whether text is a well-formed address text. */
    static bool IsAddressText(const char* text, int length);
};

/**
 * The device identifier sent with uploads and in the news address: the
 * 40-digit lower-case SHA-1 text of the device address text. Stable per
 * installation; make one on the stack where needed, on any thread.
 */
class DeviceID : public lang::Object
{
public:
    DeviceID();

    lang::String getDeviceIDHash() const;

private:
    lang::Ptr<DeviceIDImpl> m_impl;
};

} // namespace pf

#endif
