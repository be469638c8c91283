#ifndef CONTENTC_LAYOUTS_H
#define CONTENTC_LAYOUTS_H

// The screens' layouts "Common/XML/<name>.xml" from content/layouts/.
//
// Each "<name>.json" holds one JSON object: objects become dictionaries in
// key order, arrays arrays (elements keyed "0", "1", ...), strings strings,
// true and false booleans, numbers with a point or an exponent reals, other
// numbers integers. A comic's "Frames" array holds 20 elements at most. Lines whose first non-blank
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
 * The dictionary of one layout source. Malformed JSON, null, a repeated
 * key, an integer outside the int range, a real that is not finite or a
 * "Frames" array of more than 20 elements is a SourceError naming the line.
 */
std::unique_ptr<Containers::DataDictionary> ReadLayout(const fs::path& path);

/** Builds every layout of content/layouts/ into "Common/XML/". */
void BuildLayouts(const fs::path& content, const Output& out);

} // namespace contentc

#endif
