#ifndef CONTENTC_LAYOUTS_H
#define CONTENTC_LAYOUTS_H

// The screens' layouts from "content/layouts/<Scene>.plist": each file is a
// property-list text whose entries the screen reads by key (integers,
// reals, strings, booleans and dictionaries, kept with their types). The
// tool checks that the text parses as the game's dictionary reader parses
// it and writes it enciphered with the file key as "Common/XML/<Scene>.xml",
// where the resource proxy looks for a scene's layout.

#include "Source.h"

namespace contentc
{

/** Builds every layout of content/layouts; a text that does not parse is a SourceError. */
void BuildLayouts(const fs::path& content, const Output& out);

} // namespace contentc

#endif
