#ifndef IO_DATAINPUT_H
#define IO_DATAINPUT_H

#include <lang/String.h>

namespace io
{

/**
 * Reading of typed big-endian values. An interface without data; objects are
 * never deleted through it.
 */
class DataInput
{
public:
    virtual int skip(int n) = 0;
    virtual int read(void* data, int size) = 0;
    virtual void readFully(void* data, int size) = 0;
    virtual bool readBoolean() = 0;
    virtual int readByte() = 0;
    virtual int readChar() = 0;
    virtual lang::String readChars(int n) = 0;
    virtual double readDouble() = 0;
    virtual float readFloat() = 0;
    virtual int readInt() = 0;
    virtual short readShort() = 0;
    virtual lang::String readUTF() = 0;
    virtual void readUTF(char* buffer, int size) = 0;

protected:
    DataInput() = default;
    DataInput(const DataInput&) = default;
    DataInput& operator=(const DataInput&) = default;
    ~DataInput() = default;
};

} // namespace io

#endif
