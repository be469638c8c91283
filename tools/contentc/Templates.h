#ifndef CONTENTC_TEMPLATES_H
#define CONTENTC_TEMPLATES_H

// The e-mail templates of a shared level from "content/email/": one
// "EmailLevelShareBody_<language>.html" per language, written enciphered
// with the file key to "Common/" under the same name.
//
// A template is a message pattern of four arguments: {0} the teaser site's
// base address, {1} the level link, {2} the level title (as element text)
// and {3} the thumbnail address. Every other brace and every backslash is
// written with a backslash before it. A template that is not such a
// pattern, lacks one of the four arguments or is not UTF-8 stops the build.

#include "Source.h"

namespace contentc
{

void BuildTemplates(const fs::path& content, const Output& out);

} // namespace contentc

#endif
