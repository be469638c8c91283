#ifndef TESTS_SUPPORT_ZO3DWRITER_H
#define TESTS_SUPPORT_ZO3DWRITER_H

// Tests build container files with the same writer as the content tool.

#include <game/ContainerWriter.h>

namespace test
{

using Zo3dWriter = game::ContainerWriter;

} // namespace test

#endif
