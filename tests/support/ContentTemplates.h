#ifndef TESTS_SUPPORT_CONTENT_TEMPLATES_H
#define TESTS_SUPPORT_CONTENT_TEMPLATES_H

// The kinds' physics templates sized from the game content's item frame
// table, for programs without GoogleTest (fuzz targets): the table is found
// from ZO_TEST_DATA (the repository's tests/data) or else from this file's
// place in the repository.

#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test
{

inline std::string ItemFramesPath()
{
    const char* data = std::getenv("ZO_TEST_DATA");
    if (data != nullptr && *data != '\0')
        return std::string(data) + "/../../content/sprites/GameItems.frames";
    const std::string here = __FILE__; // <repo>/tests/support/ContentTemplates.h
    const size_t at = here.rfind("/tests/support/");
    return (at == std::string::npos ? std::string(".") : here.substr(0, at)) + "/content/sprites/GameItems.frames";
}

// Sizes the templates; a table that cannot be read or used ends the program,
// naming the caller.
inline void InitTemplatesOrAbort(const char* who)
{
    static gw::CountedArrayStorage<gw::Frame, 256> frames;
    std::string error;
    if (!gw::FrameTableUtils::LoadFile(ItemFramesPath(), frames, error))
    {
        std::fprintf(stderr, "%s: %s\n", who, error.c_str());
        std::abort();
    }
    if (!gw::PhysicsObjectsUtils::CanInitializeTemplates(frames))
        std::abort();
    gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(frames);
}

} // namespace test

#endif
