#ifndef CONTENTC_ART_H
#define CONTENTC_ART_H

// Pictures drawn as SVG sources under content/art/, rendered through
// librsvg and cairo.
//
// A page or sheet recipe with the line "art GROUP" draws every picture it
// names from "content/art/GROUP/NAME.svg", rendered at the size of the
// picture's frame (the drawing's aspect kept, centred). A name the recipe
// uses without a source stops the build. Recipes without an "art" line
// still draw their placeholder shapes.
//
// Localised pictures: a name ending in a language suffix ("_EN", "_DE": the
// upper-cased language part of each locale of content/texts/languages) is
// drawn from "NAME_XX.svg" when that file exists, else from the common
// source "NAME.svg" with every "{{TEXT_ID}}" replaced by that language's
// text (XML-escaped). A recipe that names one variant names them all, and a
// picture of no language holds no "{{...}}".
//
// Words (<text> elements, with literal words or "{{TEXT_ID}}") are drawn as
// glyph outlines by the tool itself (Words.h), never through librsvg's text
// layout.
//
// A picture may show another picture of the art folder, e.g. a tray icon
// showing its item: <include href="items/balloon" x="4" y="4" width="64"
// height="64"/> places content/art/items/balloon.svg in that box (its aspect
// kept, centred; its ids made unique). A missing picture is a SourceError.

#include "Canvas.h"
#include "Source.h"

#include <string>
#include <vector>

namespace contentc
{

struct TextSet;

/** Where a recipe's pictures come from. */
class ArtGroup
{
public:
    /**
     * The group "content/art/<group>"; the texts fill the localised variants;
     * words take their faces from the fonts folder.
     */
    ArtGroup(const fs::path& content, const std::string& group, const TextSet* texts, const fs::path& fonts);

    const std::string& name() const { return m_group; }

    /**
     * Checks that every name has a source (and that localised names come in
     * every language); a missing one is a SourceError naming the recipe's
     * line.
     */
    void checkNames(const fs::path& recipe, const std::vector<std::string>& names, const std::vector<int>& lines) const;

    /** Whether the name has a source. */
    bool has(const std::string& name) const
    {
        Source found;
        return source(name, found);
    }

    /** The picture of a name at width x height pixels, drawn over the canvas at (x, y). */
    void draw(Canvas& canvas, const std::string& name, int x, int y, int width, int height) const;

private:
    struct Source
    {
        fs::path file;
        std::string text;
    };
    // The SVG text of a name (placeholders filled) and the file it comes from; false when it has none.
    bool source(const std::string& name, Source& out) const;
    // The language index of a name's suffix, or -1.
    int languageOf(const std::string& name, std::string& base) const;

    // The value of a "{{TEXT_ID}}" placeholder (at the line of the file) in a language.
    std::string fill(const fs::path& file, int line, const std::string& id, int language) const;

    fs::path m_folder;
    fs::path m_fonts;
    std::string m_group;
    const TextSet* m_texts;
    std::vector<std::string> m_suffixes; // "_EN", "_DE", ... by language
};

/** Text with &, <, > and " written as XML entities. */
std::string EscapeXml(const std::string& text);

/**
 * Renders SVG text to straight RGBA pixels of width x height (the drawing
 * scaled to fit, centred). Text that does not parse, or a drawing of zero
 * size, is a SourceError naming the file.
 */
std::vector<uint8_t> RenderSvg(const fs::path& file, const std::string& svg, int width, int height);

} // namespace contentc

#endif
