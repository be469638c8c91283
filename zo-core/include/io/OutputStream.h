#ifndef IO_OUTPUTSTREAM_H
#define IO_OUTPUTSTREAM_H

#include <lang/Object.h>
#include <lang/String.h>

namespace io
{

/** Sink of bytes written in order. */
class OutputStream : public lang::Object
{
public:
    ~OutputStream() override;

    /** Writes all size bytes of data, or throws io::IOException. */
    virtual void write(const void* data, int size) = 0;

    /** Name of the stream in messages. */
    virtual lang::String toString() const = 0;
};

} // namespace io

#endif
