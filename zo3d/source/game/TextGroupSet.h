#ifndef GAME_TEXTGROUPSET_H
#define GAME_TEXTGROUPSET_H

#include <game/TextGroup.h>

#include <io/ByteArrayInputStream.h>
#include <io/InputStream.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace game
{

class ContainerReader;

/**
 * The localisation file: for a list of languages, one text per text
 * identifier. The set reads the language list, loads the texts of one
 * language (or of all, with "ALL") on demand into a TextGroup, hands the
 * loaded groups out and releases them again. Locale codes, and the word
 * "ALL", are compared byte for byte.
 *
 * Two file layouts are read:
 * - the asset container ("ZO3D", see ContainerReader) with a chunk "TEXT" of
 *   version 1, whose sub-chunks run to the end of the file: "LDAT" (count,
 *   locale codes), "LIDS" (count, text identifiers) and one "TXGP" per
 *   language in list order (one text per identifier); other sub-chunks are
 *   skipped by their size;
 * - the older headerless layout: an ignored byte, the byte length of the
 *   language block, the language block (8-bit count, codes), a 16-bit
 *   identifier count, the identifiers, one 32-bit offset per language (from
 *   the end of that entry to the language's first text) and the texts.
 *
 * The set owns its groups. The plain pointers that loads and getTextGroup
 * return stay valid until that language is released or loaded again.
 *
 * A file-backed set opens its file anew for every load. A set made over
 * bytes or a stream keeps a private copy of them and parses that instead;
 * its name stands for the file name in messages.
 *
 * Failures: the file stream's io::IOException for a missing file;
 * io::IOException "Malformed ZO3D file: {0}" for a bad container length,
 * negative counts and chunk sizes or skips that leave the data; the memory
 * stream's "Unexpected end of file in {0}." for cut data; "Missing LIDS chunk
 * before TXGP chunk in file {0}" for texts before identifiers; and
 * lang::Exception for a language not in the list. A failed load leaves the
 * groups loaded before it, and a failed loadLocaleCodes the earlier list,
 * unchanged.
 */
class TextGroupSet : public lang::Object
{
public:
    /** Remembers the file name; reads nothing. */
    explicit TextGroupSet(const lang::String& fileName);

    /** A set over a copy of size bytes at data, named name in messages. */
    TextGroupSet(const lang::String& name, const void* data, int size);

    /**
     * A set over everything left in stream, copied with one read; named
     * name in messages. Throws the stream's io::IOException on a short read.
     */
    TextGroupSet(const lang::String& name, io::InputStream* stream);

    ~TextGroupSet() override;

    TextGroupSet(const TextGroupSet&) = delete;
    TextGroupSet& operator=(const TextGroupSet&) = delete;

    /** Reads the list of languages from the file, replacing an earlier list. */
    void loadLocaleCodes();

    /** The locale codes of the file in file order; empty until loadLocaleCodes. */
    const lang::Array<lang::String>& getLocales() const { return m_locales; }

    /**
     * Reads one language's texts into a new group, stores it under the code
     * (releasing a group loaded before for it) and returns it; null when the
     * file holds no texts for the language. "ALL" loads every language of the
     * list in list order and returns the group of the first one (null for an
     * empty list or when that one has no texts). A code not in the list
     * throws lang::Exception.
     */
    TextGroup* loadTextGroup(const lang::String& locale);

    /**
     * The loaded group of a language. Throws lang::Exception when the code is
     * not in the list or its group is not loaded.
     */
    TextGroup* getTextGroup(const lang::String& locale) const;

    /**
     * Releases the group of one language (nothing when it is not loaded), or
     * of all with "ALL". A code not in the list throws lang::Exception.
     */
    void releaseTextGroup(const lang::String& locale);

    /** The file name (or the name given with the bytes). */
    const lang::String& getFileName() const { return m_fileName; }

private:
    lang::Array<lang::String> m_locales;
    lang::Hashtable<lang::String, lang::Ptr<TextGroup>> m_groups;
    lang::String m_fileName;
    lang::Ptr<io::ByteArrayInputStream> m_memory; // null for a file-backed set

    /** The file's bytes in memory, positioned at 0. */
    lang::Ptr<io::ByteArrayInputStream> open();

    /** Loads the language at position index of the list. */
    TextGroup* loadLanguage(const lang::String& locale, int index);

    lang::Ptr<TextGroup> readContainerGroup(ContainerReader& reader, int index);
    lang::Ptr<TextGroup> readHeaderlessGroup(ContainerReader& reader, int index);
};

} // namespace game

#endif
