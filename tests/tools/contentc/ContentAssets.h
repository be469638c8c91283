/*
 * Reads the bundle's chunked container files back into plain records for the tests. walkChunks
 * loads a file, checks its header, and for each chunk asserts the expected tag and version 1. It
 * then hands the reader to a callback and checks that the callback consumed exactly the chunk's
 * size. readFont, readSheet and readCompo are such callbacks, filling FontFile, SheetFile and
 * CompoFile, with every rectangle read by readRect as four shorts. readAllTexts walks the text set
 * on its own: one TEXT chunk whose LIDS sub-chunk sets how many strings each following TXGP
 * sub-chunk yields.
 */
#ifndef TESTS_TOOLS_CONTENTC_CONTENTASSETS_H
#define TESTS_TOOLS_CONTENTC_CONTENTASSETS_H

// The bundle's container files walked with the engine's container reader:
// sheets, sets, fonts and the texts, as plain records for the tests.

#include "ContentTestSupport.h"

#include <game/ContainerReader.h>

#include <img/ImageReader.h>
#include <io/FileInputStream.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace test
{

struct Rect16
{
    // Four 16-bit values, in the order readRect reads them.
    int x = 0, y = 0, w = 0, h = 0;
};

struct FontFile
{
    // The image name stored at the start of the font chunk, right after the version.
    std::string image;
    int leading = 0;
    int tracking = 0;
    std::map<int, Rect16> glyphs; // by UTF-16 code
    // Keyed by the same UTF-16 code as glyphs.
    std::map<int, int> ascents;
};

struct SheetFile
{
    std::string image;
    std::map<std::string, Rect16> sprites;
};

struct CompoPart
{
    std::string sprite;
    int x = 0, y = 0;
};

/** Composite sprites by name, their parts in order. */
using CompoFile = std::map<std::string, std::vector<CompoPart>>;

inline std::string str(const lang::String& s)
{
    return std::string(s.c_str());
}

/**
 * Walks the container at path and hands each chunk of tag (positioned after
 * its version, which must be 1) to read; every chunk must be read to its end.
 */
template <typename Read>
void walkChunks(const fs::path& path, int tag, Read read)
{
    // The whole file is read into memory; the reader walks that buffer.
    lang::Ptr<io::ByteArrayInputStream> memory = game::ContainerReader::readFile(path.string().c_str());
    game::ContainerReader reader(memory, path.string().c_str());
    // The text set is read with LENGTH_SIGNED instead. A failed ASSERT here returns only from
    // walkChunks, not from the calling test, so the caller gets an empty record.
    ASSERT_TRUE(reader.readHeader(game::ContainerReader::LENGTH_UNSIGNED)) << path;
    int found = 0;
    while (!reader.atEnd())
    {
        const game::ContainerReader::Chunk chunk = reader.readChunk();
        // Taken before the version short, so the consumed count, and chunk.size with it, include
        // the version. E.g. a chunk of size 100 leaves 98 bytes for read.
        const int begin = reader.available();
        ASSERT_EQ(chunk.tag, tag) << path;
        ASSERT_EQ(reader.in().readShort(), 1) << path;
        read(reader);
        EXPECT_EQ(begin - reader.available(), chunk.size) << path;
        reader.endPayload(begin, chunk.size);
        ++found;
    }
    // Each file must hold exactly one chunk of the tag.
    EXPECT_EQ(found, 1) << path;
}

/** Size of a PNG picture beside a file of the bundle. */
inline void imageSize(const fs::path& path, int& w, int& h)
{
    io::FileInputStream in(path.string().c_str());
    img::ImageReader reader(&in, io::FILEFORMAT_PNG);
    w = reader.surfaceWidth();
    h = reader.surfaceHeight();
}

inline Rect16 readRect(game::ContainerReader& r)
{
    Rect16 rect;
    rect.x = r.in().readShort();
    rect.y = r.in().readShort();
    rect.w = r.in().readShort();
    rect.h = r.in().readShort();
    return rect;
}

inline FontFile readFont(const fs::path& path)
{
    FontFile font;
    walkChunks(path, game::ContainerReader::TAG_FONT, [&](game::ContainerReader& r) {
        font.image = str(r.in().readUTF());
        font.leading = r.in().readShort();
        font.tracking = r.in().readShort();
        const int count = r.readCount16();
        for (int i = 0; i < count; ++i)
        {
            // The cast to unsigned short keeps codes above 0x7FFF positive; e.g. 0xFFFD yields
            // 65533, not -3.
            const int code = static_cast<unsigned short>(r.in().readShort());
            font.glyphs[code] = readRect(r);
            font.ascents[code] = r.in().readShort();
        }
    });
    return font;
}

inline SheetFile readSheet(const fs::path& path)
{
    SheetFile sheet;
    walkChunks(path, game::ContainerReader::TAG_SPRT, [&](game::ContainerReader& r) {
        sheet.image = str(r.in().readUTF());
        const int count = r.readCount16();
        for (int i = 0; i < count; ++i)
        {
            const std::string name = str(r.in().readUTF());
            // A repeated name is reported, and its later rectangle replaces the earlier one.
            EXPECT_EQ(sheet.sprites.count(name), 0u) << name;
            sheet.sprites[name] = readRect(r);
            // The two pivot shorts are read and dropped, so the consumed byte count still matches
            // the chunk size.
            r.in().readShort(); // pivot
            r.in().readShort();
        }
    });
    return sheet;
}

inline CompoFile readCompo(const fs::path& path)
{
    CompoFile set;
    walkChunks(path, game::ContainerReader::TAG_COMP, [&](game::ContainerReader& r) {
        const int count = r.readCount16();
        for (int i = 0; i < count; ++i)
        {
            const std::string name = str(r.in().readUTF());
            // operator[] reuses an existing entry, so a repeated composite name appends its parts
            // to those already read.
            std::vector<CompoPart>& parts = set[name];
            const int partCount = r.readCount16();
            for (int p = 0; p < partCount; ++p)
            {
                CompoPart part;
                part.sprite = str(r.in().readUTF());
                part.x = r.in().readShort();
                part.y = r.in().readShort();
                parts.push_back(part);
            }
        }
    });
    return set;
}

/** Every text of every language of the text set, as UTF-8. */
inline std::vector<std::string> readAllTexts(const fs::path& path)
{
    std::vector<std::string> texts;
    lang::Ptr<io::ByteArrayInputStream> memory = game::ContainerReader::readFile(path.string().c_str());
    game::ContainerReader reader(memory, path.string().c_str());
    // EXPECT rather than ASSERT: a bad header is reported and the walk still goes on.
    EXPECT_TRUE(reader.readHeader(game::ContainerReader::LENGTH_SIGNED));
    const game::ContainerReader::Chunk text = reader.readChunk();
    EXPECT_EQ(text.tag, game::ContainerReader::TAG_TEXT);
    EXPECT_EQ(reader.in().readShort(), 1);
    // Stays 0 until a LIDS sub-chunk is read, so a TXGP before any LIDS adds no strings; each
    // later TXGP adds exactly ids strings.
    int ids = 0;
    while (!reader.atEnd())
    {
        const game::ContainerReader::Chunk sub = reader.readChunk();
        const int begin = reader.available();
        if (sub.tag == game::chunkTag("LIDS"))
            ids = reader.readCount16();
        if (sub.tag == game::chunkTag("TXGP"))
            for (int i = 0; i < ids; ++i)
                texts.push_back(str(reader.in().readUTF()));
        // Every sub-chunk, read or not, ends with endPayload from its start offset and size, so
        // tags other than LIDS and TXGP are passed without parsing.
        reader.endPayload(begin, sub.size);
    }
    return texts;
}

} // namespace test

#endif
