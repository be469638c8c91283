/*
 * Holds an ordered tree of typed values and turns it into property-list XML text and back. A
 * hashtable maps each key to its heap-allocated DictionaryObject, while a parallel key array keeps
 * first-insertion order; every setter, the loader and TakeEntries go through Insert, which keeps
 * the two in step. ToString builds a TinyXML document through the recursive Save and prints it.
 * ParseText first runs CheckXmlText on the raw text, then parses it, loads it into a fresh
 * dictionary through LoadElement and moves the entries over only on full success. Both directions
 * run under CNumericLocale so numbers are always written and read with a '.' decimal point.
 */
#include <DataDictionary/DataDictionary.h>

#include <DataDictionary/TypeConverter.h>
#include <DataDictionary/XmlTextCheck.h>

#include <lang/assert.h>

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <locale.h>
#include <memory>

namespace Containers
{

// Ordered to match ObjectType, so a value's type indexes its own tag; "key" sits after the value
// kinds at OBJECT_TAG_KEY.
const char* const DictionaryObjectTags[OBJECT_TAG_COUNT] = {
    "false", "true", "integer", "real", "string", "array", "dict", "key"};

// DictionaryObject

DictionaryObject::DictionaryObject() : size(0), type(OBJECT_TYPE_FALSE)
{
    // Sets the double member so the union starts from a defined value; a false boolean needs
    // nothing else.
    value.real = 0.0;
}

DictionaryObject::~DictionaryObject()
{
    // Only strings and child dictionaries own heap memory; array and dictionary share one pointer
    // member, so one delete covers both.
    switch (type)
    {
    case OBJECT_TYPE_FALSE:
    case OBJECT_TYPE_TRUE:
    case OBJECT_TYPE_INTEGER:
    case OBJECT_TYPE_REAL:
        break;
    case OBJECT_TYPE_STRING:
        delete value.string;
        break;
    case OBJECT_TYPE_ARRAY:
    case OBJECT_TYPE_DICTIONARY:
        delete value.dictionary;
        break;
    default:
        ZO_ASSERT(type >= OBJECT_TYPE_FALSE && type <= OBJECT_TYPE_DICTIONARY);
    }
}

namespace
{

/**
 * Switches the calling thread to the "C" numeric conventions for its
 * lifetime, so that number texts in files never depend on the user's locale.
 * The process keeps the "C" locale anyway; this guards against a library
 * that changed it.
 */
class CNumericLocale
{
public:
    CNumericLocale() : m_previous(nullptr)
    {
        // Built once on first use and kept for the process; a null base locale means the new
        // object takes its other categories from the "C" defaults.
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        if (c)
            m_previous = uselocale(c);
    }

    ~CNumericLocale()
    {
        // Restores whatever locale the thread had; when newlocale failed nothing was switched, so
        // nothing is restored.
        if (m_previous)
            uselocale(m_previous);
    }

    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_previous;
};

DictionaryObject* NewObject(int type, int size)
{
    DictionaryObject* object = new DictionaryObject;
    object->type = type;
    object->size = size;
    return object;
}

/** Parses an "integer" text as atoi would, but refuses values outside 32 bits. */
bool ParseInteger(const char* text, int* value)
{
    // strtol sets errno only on failure, so it is cleared first to tell an overflow apart from an
    // earlier error.
    errno = 0;
    char* end = nullptr;
    // Trailing characters after the digits are ignored, as with atoi; "12abc" reads as 12.
    const long n = std::strtol(text, &end, 10);
    // Both checks are needed: where long is 32 bits "3000000000" sets ERANGE, and where it is 64
    // bits it fits in long but exceeds INT_MAX.
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return false;
    *value = static_cast<int>(n);
    return true;
}

/** Parses a "real" text as atof would, but refuses infinities and NaN. */
bool ParseReal(const char* text, double* value)
{
    // As with atof, text after the number is ignored; "inf", "nan" and overflowing texts such as
    // "1e999" give non-finite results and are refused.
    const double d = std::strtod(text, nullptr);
    if (!std::isfinite(d))
        return false;
    *value = d;
    return true;
}

void AppendValue(TiXmlElement* parent, const char* tag, const char* text)
{
    TiXmlElement* element = new TiXmlElement(tag);
    // Always a text child: without one the printer writes the empty form,
    // and an empty string must print as a start and an end tag.
    TiXmlText* child = new TiXmlText(text);
    // TinyXML's printer copies "&#x" unescaped, taking it for a character
    // reference it was given; such a text would read back changed, or not at
    // all. A CDATA section keeps it as it is.
    if (std::strstr(text, "&#x") && !std::strstr(text, "]]>"))
        child->SetCDATA(true);
    // The new elements belong to TinyXML from here on and are freed with the document.
    element->LinkEndChild(child);
    parent->LinkEndChild(element);
}

} // namespace

// DataDictionary: contents

DataDictionary::DataDictionary() {}

DataDictionary::~DataDictionary()
{
    Clear();
}

void DataDictionary::Clear()
{
    // Each value's destructor frees its string or child dictionary, so nested trees are freed
    // recursively.
    for (int i = 0; i < m_keys.size(); ++i)
    {
        const lang::String& key = m_keys[i];
        delete Lookup(key);
    }
    // The table is emptied after the loop because the loop reads values through it.
    m_table.clear();
    m_keys.clear();
}

bool DataDictionary::ContainsKey(const lang::String& key) const
{
    return m_table.containsKey(key);
}

int DataDictionary::Size() const
{
    return m_keys.size();
}

const lang::Array<lang::String>& DataDictionary::GetKeys() const
{
    return m_keys;
}

int DataDictionary::GetValueType(const lang::String& key) const
{
    if (!ContainsKey(key))
        return -1;
    // The stored type is an ObjectType value from 0 to 6.
    return Lookup(key)->type;
}

DictionaryObject* DataDictionary::Lookup(const lang::String& key) const
{
    // The const lookup never inserts; it gives null for an absent key.
    return m_table[key];
}

DictionaryObject* DataDictionary::Find(const lang::String& key) const
{
    // Never through the inserting lookup: an absent key is a caller's error.
    ZO_ASSERT(ContainsKey(key));
    return Lookup(key);
}

void DataDictionary::Insert(const lang::String& key, DictionaryObject* newObject)
{
    // Owned from the start, so the object is freed if adding the key or putting it in the table
    // throws.
    std::unique_ptr<DictionaryObject> owned(newObject);
    // A present key keeps its position in m_keys; only the value changes.
    if (ContainsKey(key))
    {
        DictionaryObject* old = Lookup(key);
        m_table.put(key, owned.release());
        // The old value is freed only after the table points at the new one.
        delete old;
        return;
    }
    // The key goes in first; if the table put then throws, the key just added is taken off again,
    // keeping m_keys and m_table in step.
    m_keys.add(key);
    try
    {
        m_table.put(key, owned.get());
    }
    catch (...)
    {
        m_keys.remove(m_keys.size() - 1);
        throw;
    }
    owned.release();
}

void DataDictionary::TakeEntries(DataDictionary& other)
{
    // In key order, one pass: taking keys off the front of the list would
    // shift the rest each time, which is quadratic in the entry count of a
    // file. A value handed over leaves a null in other's table, so that if
    // an insertion throws, other still owns exactly what was not moved.
    for (int i = 0; i < other.m_keys.size(); ++i)
    {
        const lang::String& key = other.m_keys[i];
        DictionaryObject* object = other.Lookup(key);
        other.m_table.put(key, nullptr);
        // Keys already here are replaced in place; new keys are appended in other's order.
        Insert(key, object);
    }
    // Every value has been handed over, so clearing other frees nothing twice.
    other.m_table.clear();
    other.m_keys.clear();
}

// Getters

bool DataDictionary::GetValueBool(const lang::String& key) const
{
    const DictionaryObject* object = Find(key);
    ZO_ASSERT(object->type == OBJECT_TYPE_FALSE || object->type == OBJECT_TYPE_TRUE);
    return object->value.boolean;
}

int DataDictionary::GetValueInteger(const lang::String& key) const
{
    const DictionaryObject* object = Find(key);
    ZO_ASSERT(object->type == OBJECT_TYPE_INTEGER);
    return object->value.integer;
}

double DataDictionary::GetValueDouble(const lang::String& key) const
{
    const DictionaryObject* object = Find(key);
    ZO_ASSERT(object->type == OBJECT_TYPE_REAL);
    return object->value.real;
}

float DataDictionary::GetValueFloat(const lang::String& key) const
{
    const DictionaryObject* object = Find(key);
    ZO_ASSERT(object->type == OBJECT_TYPE_REAL);
    // The narrowing cast gives back exactly a float stored through AddValueFloat.
    return static_cast<float>(object->value.real);
}

lang::String DataDictionary::GetValueString(const lang::String& key) const
{
    const DictionaryObject* object = Find(key);
    ZO_ASSERT(object->type == OBJECT_TYPE_STRING);
    return *object->value.string;
}

DataDictionary* DataDictionary::GetValueArray(const lang::String& key) const
{
    const DictionaryObject* object = Find(key);
    ZO_ASSERT(object->type == OBJECT_TYPE_ARRAY);
    return object->value.dictionary;
}

DataDictionary* DataDictionary::GetValueDictionary(const lang::String& key) const
{
    const DictionaryObject* object = Find(key);
    ZO_ASSERT(object->type == OBJECT_TYPE_DICTIONARY);
    return object->value.dictionary;
}

DataDictionary* DataDictionary::GetValueDictionary(int index) const
{
    // The index must lie within the key list; for an array read from a file, index 2 is the key
    // "2".
    return GetValueDictionary(m_keys[index]);
}

int DataDictionary::GetValueInteger(int index) const
{
    return GetValueInteger(m_keys[index]);
}

lang::String DataDictionary::GetValueString(int index) const
{
    return GetValueString(m_keys[index]);
}

DataDictionary* DataDictionary::GetValueDictionaryAtPath(const lang::String& path) const
{
    // "levels/world" looks up "levels" here, then "world" in that child; each step asserts that
    // the key is a dictionary.
    const lang::Array<lang::String> parts = path.split("/");
    const DataDictionary* dictionary = this;
    for (int i = 0; i < parts.size(); ++i)
        dictionary = dictionary->GetValueDictionary(parts[i]);
    return const_cast<DataDictionary*>(dictionary);
}

// Setters

void DataDictionary::AddValueBool(const lang::String& key, bool value)
{
    // The type and the boolean member agree, and Save writes the tag from the boolean.
    DictionaryObject* object = NewObject(value ? OBJECT_TYPE_TRUE : OBJECT_TYPE_FALSE, 1);
    object->value.boolean = value;
    Insert(key, object);
}

void DataDictionary::AddValueInteger(const lang::String& key, int value)
{
    DictionaryObject* object = NewObject(OBJECT_TYPE_INTEGER, 4);
    object->value.integer = value;
    Insert(key, object);
}

void DataDictionary::AddValueDouble(const lang::String& key, double value)
{
    DictionaryObject* object = NewObject(OBJECT_TYPE_REAL, 8);
    object->value.real = value;
    Insert(key, object);
}

void DataDictionary::AddValueFloat(const lang::String& key, float value)
{
    DictionaryObject* object = NewObject(OBJECT_TYPE_REAL, 4);
    object->value.real = value;
    Insert(key, object);
}

void DataDictionary::AddValueString(const lang::String& key, const lang::String& value)
{
    // The copy is owned until the object holds it, so a throwing NewObject frees it.
    std::unique_ptr<lang::String> text(new lang::String(value));
    DictionaryObject* object = NewObject(OBJECT_TYPE_STRING, -1);
    object->value.string = text.release();
    Insert(key, object);
}

void DataDictionary::AddValueArray(const lang::String& key, DataDictionary* value)
{
    // Ownership of value passes here at once, so the child is freed even if NewObject throws.
    std::unique_ptr<DataDictionary> child(value);
    DictionaryObject* object = NewObject(OBJECT_TYPE_ARRAY, -1);
    object->value.dictionary = child.release();
    Insert(key, object);
}

void DataDictionary::AddValueDictionary(const lang::String& key, DataDictionary* value)
{
    std::unique_ptr<DataDictionary> child(value);
    DictionaryObject* object = NewObject(OBJECT_TYPE_DICTIONARY, -1);
    object->value.dictionary = child.release();
    Insert(key, object);
}

void DataDictionary::SetValueString(const lang::String& key, const lang::String& value)
{
    DictionaryObject* object = Find(key);
    ZO_ASSERT(object->type == OBJECT_TYPE_STRING);
    *object->value.string = value;
}

// Text

int DataDictionary::RecognizeObjectType(const char* name)
{
    if (!name)
        return -1;
    // Returns 0 to 6 for value kinds and OBJECT_TAG_KEY for "key".
    for (int i = 0; i < OBJECT_TAG_COUNT; ++i)
    {
        if (std::strcmp(name, DictionaryObjectTags[i]) == 0)
            return i;
    }
    return -1;
}

void DataDictionary::Save(const DataDictionary& dictionary, TiXmlElement* element, bool writeKeys)
{
    for (int i = 0; i < dictionary.m_keys.size(); ++i)
    {
        const lang::String& key = dictionary.m_keys[i];
        const DictionaryObject* object = dictionary.Lookup(key);
        // Only dictionaries write keys; arrays are read back with their positions as keys.
        if (writeKeys)
            AppendValue(element, DictionaryObjectTags[OBJECT_TAG_KEY], key.c_str());

        switch (object->type)
        {
        case OBJECT_TYPE_FALSE:
        case OBJECT_TYPE_TRUE:
            // Chosen by the stored boolean, an empty element either way.
            element->LinkEndChild(new TiXmlElement(
                DictionaryObjectTags[object->value.boolean ? OBJECT_TYPE_TRUE : OBJECT_TYPE_FALSE]));
            break;
        case OBJECT_TYPE_INTEGER:
        {
            // Twelve bytes hold the longest int text, "-2147483648", with its terminator.
            char buffer[TypeConverter::IntegerBufferSize];
            TypeConverter::IntegerToString(object->value.integer, buffer);
            AppendValue(element, DictionaryObjectTags[OBJECT_TYPE_INTEGER], buffer);
            break;
        }
        case OBJECT_TYPE_REAL:
        {
            // Room for the largest finite double with seventeen decimals.
            char buffer[400];
            // Seventeen decimals keep the double's digits; 1.5 prints as "1.50000000000000000".
            std::snprintf(buffer, sizeof(buffer), "%18.17f", object->value.real);
            AppendValue(element, DictionaryObjectTags[OBJECT_TYPE_REAL], buffer);
            break;
        }
        case OBJECT_TYPE_STRING:
            AppendValue(element, DictionaryObjectTags[OBJECT_TYPE_STRING], object->value.string->c_str());
            break;
        case OBJECT_TYPE_ARRAY:
        case OBJECT_TYPE_DICTIONARY:
        {
            TiXmlElement* child = new TiXmlElement(DictionaryObjectTags[object->type]);
            element->LinkEndChild(child);
            // Recurses with keys only for a child dictionary, so an array's elements follow one
            // another without "key" elements.
            Save(*object->value.dictionary, child, object->type == OBJECT_TYPE_DICTIONARY);
            break;
        }
        default:
            ZO_ASSERT(object->type >= OBJECT_TYPE_FALSE && object->type <= OBJECT_TYPE_DICTIONARY);
        }
    }
}

void DataDictionary::ToString(lang::String& text) const
{
    // Kept until the end of the function so the printing below uses '.' decimals.
    CNumericLocale numeric;

    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* plist = new TiXmlElement("plist");
    plist->SetAttribute("version", "1.0");
    document.LinkEndChild(plist);
    TiXmlElement* dict = new TiXmlElement(DictionaryObjectTags[OBJECT_TYPE_DICTIONARY]);
    plist->LinkEndChild(dict);
    Save(*this, dict, true);

    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    // Copies by the printer's length rather than up to a NUL.
    text.assign(printer.CStr(), static_cast<unsigned>(printer.Size()));
}

bool DataDictionary::Load(DataDictionary& dictionary, TiXmlNode* element)
{
    // The element given is counted as depth 1, as the container in ParseText is.
    return LoadElement(dictionary, element, 1);
}

bool DataDictionary::LoadElement(DataDictionary& dictionary, TiXmlNode* element, int depth)
{
    // With MaxDepth 64, a container nested at depth 65 is refused.
    if (depth > MaxDepth)
        return false;
    const bool isArray = element->ValueStr() == DictionaryObjectTags[OBJECT_TYPE_ARRAY];

    const TiXmlElement* previous = nullptr;
    int position = 0;
    // position counts every child node, text, comments and "key" elements included, and an array's
    // key is that count; the third child node is keyed "2".
    for (TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling(), ++position)
    {
        TiXmlElement* child = node->ToElement();
        // Only elements carry values; other nodes are skipped but still counted in position.
        if (!child)
            continue;

        const int type = RecognizeObjectType(child->Value());
        // An unknown tag stops the whole load, leaving the entries read so far in dictionary.
        if (type < 0)
            return false;
        if (type == OBJECT_TAG_KEY)
        {
            // A "key" element only names the value that follows it.
            previous = child;
            continue;
        }

        lang::String key;
        if (isArray)
        {
            char buffer[TypeConverter::IntegerBufferSize];
            TypeConverter::IntegerToString(position, buffer);
            key = buffer;
        }
        else if (previous && previous->ValueStr() == DictionaryObjectTags[OBJECT_TAG_KEY])
        {
            // An empty "key" element has no text: it stands for the empty key.
            const char* keyText = previous->GetText();
            if (keyText)
                key = keyText;
        }
        previous = child;

        const char* text = child->GetText();
        switch (type)
        {
        case OBJECT_TYPE_FALSE:
        case OBJECT_TYPE_TRUE:
            dictionary.AddValueBool(key, type == OBJECT_TYPE_TRUE);
            break;
        case OBJECT_TYPE_INTEGER:
        {
            int value = 0;
            if (!text || !ParseInteger(text, &value))
                return false;
            dictionary.AddValueInteger(key, value);
            break;
        }
        case OBJECT_TYPE_REAL:
        {
            double value = 0.0;
            if (!text || !ParseReal(text, &value))
                return false;
            dictionary.AddValueDouble(key, value);
            break;
        }
        case OBJECT_TYPE_STRING:
            dictionary.AddValueString(key, text ? text : "");
            break;
        case OBJECT_TYPE_ARRAY:
        case OBJECT_TYPE_DICTIONARY:
        {
            // Added before its contents are read, so dictionary owns the child even when the
            // nested load fails.
            DataDictionary* inner = new DataDictionary;
            if (type == OBJECT_TYPE_ARRAY)
                dictionary.AddValueArray(key, inner);
            else
                dictionary.AddValueDictionary(key, inner);
            if (!LoadElement(*inner, child, depth + 1))
                return false;
            break;
        }
        }
    }
    return true;
}

bool DataDictionary::ParseText(const char* text)
{
    // Runs on the raw text before TinyXML sees it, refusing cut UTF-8 sequences, over-deep nesting
    // and tags with too many attributes.
    if (!CheckXmlText(text, MaxDepth))
        return false;

    CNumericLocale numeric;
    TiXmlDocument document;
    document.Parse(text, nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return false;

    // The root is normally "plist", but its name is not checked; only the first child must be an
    // element with a known tag.
    TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return false;
    TiXmlNode* first = root->FirstChild();
    if (!first || !first->ToElement())
        return false;
    TiXmlElement* container = first->ToElement();
    if (RecognizeObjectType(container->Value()) < 0)
        return false;

    // Loaded apart, so a refused text leaves this dictionary unchanged.
    DataDictionary fresh;
    if (!LoadElement(fresh, container, 1))
        return false;
    TakeEntries(fresh);
    return true;
}

bool DataDictionary::FromString(const lang::String& text)
{
    // The text is read only up to its first NUL.
    return ParseText(text.c_str());
}

} // namespace Containers

namespace TypeConverter
{

void IntegerToString(int value, char* buffer)
{
    ZO_ASSERT(buffer != NULL);
    // snprintf never writes beyond IntegerBufferSize bytes and always ends the text with a NUL.
    std::snprintf(buffer, IntegerBufferSize, "%d", value);
}

} // namespace TypeConverter
