#ifndef CONTENTC_LAYOUTS_H
#define CONTENTC_LAYOUTS_H

// The screens' layouts "Common/XML/<name>.xml" from content/layouts/.
//
// Each "<name>.json" holds one JSON object: objects become dictionaries in
// key order, strings strings, true and false booleans, numbers with a point
// or an exponent reals, other numbers integers. Lines whose first non-blank
// characters are "//" are comments. The file is written as the game reads
// a layout: the dictionary's property list, enciphered with the file key.

#include "Source.h"

#include <memory>
#include <string>

namespace Containers
{
class DataDictionary;
}

namespace contentc
{

/**
 * The dictionary of one layout source. Malformed JSON, arrays, null, a
 * repeated key, an integer outside the int range or a real that is not
 * finite is a SourceError naming the line.
 */
std::unique_ptr<Containers::DataDictionary> ReadLayout(const fs::path& path);

/** Builds every layout of content/layouts/ into "Common/XML/". */
void BuildLayouts(const fs::path& content, const Output& out);

} // namespace contentc

#endif
