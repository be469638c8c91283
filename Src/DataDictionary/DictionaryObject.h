#ifndef CONTAINERS_DICTIONARYOBJECT_H
#define CONTAINERS_DICTIONARYOBJECT_H

#include <lang/String.h>

namespace Containers
{

class DataDictionary;

/** The kinds of value a dictionary holds, numbered as the file format's tags. */
enum ObjectType
{
    OBJECT_TYPE_FALSE = 0,
    OBJECT_TYPE_TRUE = 1,
    OBJECT_TYPE_INTEGER = 2,
    OBJECT_TYPE_REAL = 3,
    OBJECT_TYPE_STRING = 4,
    OBJECT_TYPE_ARRAY = 5,
    OBJECT_TYPE_DICTIONARY = 6
};

/** Index of the "key" element in DictionaryObjectTags; marks a key, not a value. */
enum
{
    OBJECT_TAG_KEY = 7,
    OBJECT_TAG_COUNT = 8
};

/**
 * Element names of the property-list format, indexed by kind: "false",
 * "true", "integer", "real", "string", "array", "dict", and "key" at 7.
 */
extern const char* const DictionaryObjectTags[OBJECT_TAG_COUNT];

/**
 * One value of a dictionary. Strings and child dictionaries are owned and
 * freed with the value; the other kinds own nothing.
 */
class DictionaryObject
{
public:
    union Value
    {
        bool boolean;
        int integer;
        double real;
        lang::String* string;
        DataDictionary* dictionary;
        unsigned char bytes[8];
    };

    /** The stored value; which member is valid depends on type. */
    Value value;

    /** 1 for a boolean, 4 for an integer or a real added as a float, 8 for a
        real added as a double, -1 for a string, an array or a dictionary.
        Recorded only; nothing reads it. */
    int size;

    /** One of ObjectType. */
    int type;

    DictionaryObject();

    /** Frees the string or child dictionary; a type outside ObjectType is an assertion. */
    ~DictionaryObject();

    DictionaryObject(const DictionaryObject&) = delete;
    DictionaryObject& operator=(const DictionaryObject&) = delete;
};

} // namespace Containers

#endif
