#ifndef CONTENTC_PAGES_H
#define CONTENTC_PAGES_H

// The game screen's sprite pages: a ".pvr" picture and a ".plist" frame
// list each, from the recipes "content/sprites/pages/*.page":
//
//   page Common/Game/GameItems        # bundle path, without extension
//   size 1024 2048                    # picture size in pixels
//   format auto                       # auto, rgba8888, rgba4444 or rgb565
//   frames ../GameItems.frames        # frame table, relative to the recipe
//   art items                         # pictures from content/art/items/NAME.svg
//   check item-shapes                 # pictures measured against the items' bodies
//
// Each frame is its picture from the art group (Art.h), rendered at the
// frame's size; a frame without a source stops the build. "auto" takes
// RGBA 8888 when the file fits the game's 4.5 MiB texture scratch, else
// RGBA 4444; a page that fits in neither is refused.

#include "Canvas.h"
#include "Source.h"

#include <vector>

namespace contentc
{

/** Largest page file: the whole file is read into the game screen's scratch memory. */
constexpr long long MaxPageFileBytes = 4718592;

/** Most frames a page may have: the game screen's frame table holds 256. */
constexpr int MaxPageFrames = 256;

struct TextSet;

/**
 * Builds every page; previews (PNG pictures of the pages) go below previews
 * when it is not empty, and every page's picture is added to contact.
 */
void BuildPages(const fs::path& content, const TextSet& texts, const fs::path& fontFolder, const Output& out,
                const fs::path& previews, std::vector<Preview>& contact);

} // namespace contentc

#endif
