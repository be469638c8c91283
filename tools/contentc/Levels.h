#ifndef CONTENTC_LEVELS_H
#define CONTENTC_LEVELS_H

// The built-in chapters from "content/levels/": one folder per chapter
// ("00_Classroom" ... "03_Treehouse") with "chapter.txt" and one ".level"
// source per level, holding the level and its solution.
//
// chapter.txt:
//
//   name CHAPTER_CLASSROOM          # the chapter's name, a text identifier
//   levels Drop Ramp Bridge ...     # level names in play order (more lines add more)
//
// A level source (every word after the kind is optional):
//
//   title LEVEL_CLASSROOM_DROP      # a text identifier of the reference language
//   background 0                    # must be the chapter's number (the default)
//   tray Shelf 1                    # a tray slot: kind and amount (-1 unlimited)
//   item ball TennisBall 1.0 2.0 angle=0.3 mirrored data=2 end=0.35,-0.15 free
//   item - WorldBound 0 0
//   attach ropeA 0 hook 0           # point 0 of ropeA attached to point 0 of hook
//   attach pipe 0 bend 1 snapped    # pipe ends snapped together
//   goal RightOfWidth ball width=2.5 second=bucket height=0.4
//   solution shelf Shelf 0.943 0.754 angle=-0.2
//
// Items get the handle slot | 1 << 12 | kind << 26 with the slot their
// place in the file; a solution's pieces follow the level's items. Level
// items are fixed unless marked "free"; solution pieces are never fixed.
// data=@name links an item to another (truck, radio controller, trapdoor,
// lever, helicopter) by its handle; both items must name each other. A
// truck, helicopter or trapdoor taken from the tray brings its controller or
// lever, which the player then places: the solution places it as a
// solution piece linked both ways (it takes nothing from the tray). end=
// is the stored second point of a rope, zip line or slingshot, as the level
// record keeps it. The goal's items are names separated by
// commas; second= gives the paired second items of kinds 2 and 7.
//
// Each level is written enciphered to "Levels/<chapter>/<name>.plist" with
// "0_Location.plist" per chapter; the solution (the level with its pieces
// placed and taken from the tray) goes to "<solutions>/<chapter>/<name>
// _solution.plist", outside the bundle: beside a level it would replace it.

#include "Source.h"
#include "Texts.h"

namespace gw
{
struct LevelLayout;
}

namespace contentc
{

/**
 * One level source read into the level and its solution as BuildLevels
 * writes them, with every check it makes but the title's (which needs the
 * texts). Throws SourceError.
 */
void ReadLevel(const fs::path& file, int chapter, gw::LevelLayout& plain, gw::LevelLayout& solved);

/** Builds the chapters; solutions go below `solutions` when it is not empty. */
void BuildLevels(const fs::path& content, const TextSet& texts, const Output& out, const fs::path& solutions);

} // namespace contentc

#endif
