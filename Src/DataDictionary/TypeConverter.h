#ifndef TYPECONVERTER_H
#define TYPECONVERTER_H

namespace TypeConverter
{

/** Room a buffer needs for any int printed by IntegerToString, terminator included. */
enum
{
    IntegerBufferSize = 12
};

/**
 * Prints value with "%d" into buffer, which must hold IntegerBufferSize
 * bytes. A null buffer is a programming error.
 */
void IntegerToString(int value, char* buffer);

} // namespace TypeConverter

#endif
