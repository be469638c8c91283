#ifndef IO_PROPERTYPARSER_H
#define IO_PROPERTYPARSER_H

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/String.h>

namespace io
{

/**
 * A set of properties read from text: pairs of a key, "=" and a value,
 * separated by line breaks or ";", with comments from "--" to the end of the
 * line. For example:
 *
 *     -- particle colours
 *     Size = 3
 *     Color = red ; Speed = 1.5
 *
 * Keys are stored in lower case (ASCII letters only); lookups compare the
 * asked key unchanged, so only lower-case keys can be found. Values run to the
 * end of the line or the next ";", without surrounding white space.
 *
 * The text is untrusted: every failure, also of a lookup on a key the text
 * lacks, is an io::IOException whose message names the key and the set.
 *
 * When a key occurs twice, which of its values a lookup finds is not defined.
 */
class PropertyParser : public lang::Object
{
public:
    /** One key and its value. */
    struct Pair
    {
        lang::String key;
        lang::String value;

        Pair() {}
        Pair(const lang::String& k, const lang::String& v) : key(k), value(v) {}

        /** Byte order of the keys; a key that is a prefix of the other comes first. */
        bool operator<(const Pair& other) const;
    };

    /** Parses text (see reset); name appears in messages. */
    PropertyParser(const lang::String& text, const lang::String& name);
    ~PropertyParser();

    /**
     * Replaces everything by the parse of text. Throws io::IOException when a
     * key has no "=" after it; the parser then holds no pairs.
     */
    void reset(const lang::String& text, const lang::String& name);

    /** Whether a pair with exactly this key exists. */
    bool hasKey(const char* key) const;

    /**
     * The value of key, valid until the next lookup. A missing key throws
     * io::IOException "Failed to parse string, no key {0} in \"{1}\"".
     */
    const char* getString(const char* key) const;

    /**
     * The value as a finite float. The whole value must be one decimal
     * number (lang::String::scanDouble); otherwise, and for values beyond
     * the float range, io::IOException.
     */
    float getFloat(const char* key) const;

    /** The value as an int: a whole decimal number within the int range; otherwise io::IOException. */
    int getInt(const char* key) const;

    /**
     * "enabled", "true", "1" and "yes" give true; "disabled", "false", "0"
     * and "no" give false, in any letter case; anything else throws
     * io::IOException.
     */
    bool getBoolean(const char* key) const;

    /** The text after comment removal. */
    const lang::String& text() const { return m_text; }

    /** The name of the set, as used in messages. */
    const lang::String& name() const { return m_name; }

    /** Number of pairs read. */
    int size() const { return m_pairs.size(); }

    /** The pairs, sorted by key. */
    const Pair& pairAt(int index) const { return m_pairs[index]; }

private:
    lang::String m_text;
    int m_len;
    lang::String m_name;
    mutable lang::Array<char> m_buf;
    lang::Array<Pair> m_pairs;

    /** Index of the pair of exactly key, or -1. */
    int find(const char* key) const;

    /** Copies the value of the pair at index into m_buf with a NUL; returns its length. */
    int copyValue(int index) const;
};

} // namespace io

#endif
