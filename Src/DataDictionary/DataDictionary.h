#ifndef CONTAINERS_DATADICTIONARY_H
#define CONTAINERS_DATADICTIONARY_H

#include <DataDictionary/DictionaryObject.h>

#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/String.h>

// TinyXML 2.6 as shipped by Debian: its tinyxml.h defines TIXML_USE_STL
// itself, so every unit that includes it, and the library, agree on the
// class layouts. Only forward declarations are needed here.
class TiXmlNode;
class TiXmlElement;

namespace Containers
{

/**
 * A tree of named, typed values that remembers the order in which its keys
 * were first added. Stored as property-list XML, enciphered as a whole with
 * the file key.
 *
 * An array is a DataDictionary held by a value of kind OBJECT_TYPE_ARRAY; its
 * keys are "0", "1", ... and readers reach its elements by position.
 *
 * The dictionary owns all its values; children handed to AddValueArray or
 * AddValueDictionary belong to it from then on, and children returned by the
 * getters remain its own.
 *
 * Typed getters assert that the key is present and that the value has the
 * kind asked for: those are programming errors. Data from a file is
 * untrusted: check it with ContainsKey or GetValueType before using the
 * asserting getters on it.
 */
class DataDictionary
{
public:
    /**
     * Deepest nesting of elements that Load and FromString accept, counted
     * from the document's root; far beyond any file this program writes.
     */
    enum
    {
        MaxDepth = 64
    };

    DataDictionary();
    ~DataDictionary();

    DataDictionary(const DataDictionary&) = delete;
    DataDictionary& operator=(const DataDictionary&) = delete;

    /** Frees every value and empties the table and the key list. */
    void Clear();

    bool ContainsKey(const lang::String& key) const;

    /** Number of entries; always GetKeys().size(). */
    int Size() const;

    /** Every key once, in the order of first insertion. */
    const lang::Array<lang::String>& GetKeys() const;

    /** The kind of the key's value (ObjectType), or -1 when the key is absent. Never asserts. */
    int GetValueType(const lang::String& key) const;

    // Typed getters by key: the key must be present and of the kind asked for.

    bool GetValueBool(const lang::String& key) const;
    int GetValueInteger(const lang::String& key) const;
    double GetValueDouble(const lang::String& key) const;
    float GetValueFloat(const lang::String& key) const;
    lang::String GetValueString(const lang::String& key) const;
    DataDictionary* GetValueArray(const lang::String& key) const;
    DataDictionary* GetValueDictionary(const lang::String& key) const;

    // Typed getters by position in the key list (for arrays).

    DataDictionary* GetValueDictionary(int index) const;
    int GetValueInteger(int index) const;
    lang::String GetValueString(int index) const;

    /**
     * Follows the parts of path, split at "/", as keys of child dictionaries
     * starting here, and returns the last dictionary reached.
     */
    DataDictionary* GetValueDictionaryAtPath(const lang::String& path) const;

    // Setters. A key already present keeps its place in the key list; its old
    // value is freed and replaced.

    void AddValueBool(const lang::String& key, bool value);
    void AddValueInteger(const lang::String& key, int value);
    void AddValueDouble(const lang::String& key, double value);
    /** Stored as a double; reads back through GetValueFloat as the same float. */
    void AddValueFloat(const lang::String& key, float value);
    void AddValueString(const lang::String& key, const lang::String& value);
    /** Takes ownership of a heap-allocated child. */
    void AddValueArray(const lang::String& key, DataDictionary* value);
    /** Takes ownership of a heap-allocated child. */
    void AddValueDictionary(const lang::String& key, DataDictionary* value);

    /** Replaces the text of an existing string value in place. */
    void SetValueString(const lang::String& key, const lang::String& value);

    // Files and texts.

    /**
     * Reads a whole enciphered property-list file and adds its entries to
     * this dictionary. With fromBundle the path is a file-system path (bundle
     * files); otherwise it is a name relative to the application-data root.
     *
     * Returns false, with the dictionary exactly as it was, when the file
     * cannot be opened or read, does not decipher, does not parse or is
     * refused (see FromString). Never asserts on file content.
     */
    bool Load(const lang::String& path, bool fromBundle);

    /**
     * Writes the dictionary, enciphered, to a name relative to the
     * application-data root. The file is replaced atomically: a temporary
     * file is written, synced and renamed over the target, so a failed save
     * leaves the previous file intact. A file that already holds the same
     * bytes is left alone unless `always` asks for the write. Returns true
     * once the file is in place; failures throw io::IOException.
     */
    bool Save(const lang::String& path, bool always = false) const;

    /**
     * The same save on the application data's writer thread
     * (io::AppDataWriter): returns once the bytes are queued, and a failure
     * is reported there. A file that already holds the same bytes is left
     * alone. Whoever reads the file later reads it as saved.
     */
    void SaveInBackground(const lang::String& path) const;

    /**
     * The bytes of a file Save writes: the property-list text (ToString)
     * enciphered with the file key. The same dictionary always gives the
     * same bytes.
     */
    void Encipher(lang::Array<unsigned char>& cipher) const;

    /** The property-list text that Encipher enciphers. */
    void ToString(lang::String& text) const;

    /**
     * Parses a property-list text (not enciphered) and adds its entries to
     * this dictionary. Returns false, with the dictionary exactly as it was,
     * when the text does not parse or is refused: no root element, a root
     * whose first child is not an element, an element name that is not a
     * tag, an "integer" or "real" without text, an integer outside 32 bits,
     * a real that is not finite, nesting deeper than MaxDepth, an element
     * with more than 16 attributes, or a UTF-8 sequence cut short.
     */
    bool FromString(const lang::String& text);

    // Building blocks of the above.

    /** Index of name in DictionaryObjectTags (exact, case-sensitive), or -1. */
    static int RecognizeObjectType(const char* name);

    /**
     * Reads the child nodes of element into dictionary. Returns false when a
     * child is refused; the dictionary may then hold part of the entries, so
     * callers read into a fresh dictionary.
     */
    static bool Load(DataDictionary& dictionary, TiXmlNode* element);

    /** Appends the dictionary's entries to element, with "key" elements when writeKeys. */
    static void Save(const DataDictionary& dictionary, TiXmlElement* element, bool writeKeys);

private:
    lang::Hashtable<lang::String, DictionaryObject*> m_table;
    lang::Array<lang::String> m_keys;

    /** Enters object under key, taking ownership; replaces a present key in place. */
    void Insert(const lang::String& key, DictionaryObject* object);

    /** The key's value, or null when the key is absent. */
    DictionaryObject* Lookup(const lang::String& key) const;

    /** The key's value; asserts that the key is present. */
    DictionaryObject* Find(const lang::String& key) const;

    /** Moves every entry of other into this dictionary, in other's order; other ends empty. */
    void TakeEntries(DataDictionary& other);

    /**
     * Parses text, up to its first NUL byte, into a fresh dictionary and
     * takes that dictionary's entries only when the whole text was accepted.
     */
    bool ParseText(const char* text);

    static bool LoadElement(DataDictionary& dictionary, TiXmlNode* element, int depth);
};

} // namespace Containers

#endif
