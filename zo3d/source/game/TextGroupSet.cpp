/*
 * TextGroupSet reads locale codes and per-language text groups from a ZO3D container or from the
 * older headerless layout. Every operation reopens the data from offset 0 through open().
 * loadLocaleCodes must come first, because the other calls check codes against m_locales. A code's
 * position in that list selects its TXGP sub-chunk or its headerless offset entry. Loaded groups
 * live in m_groups under their code.
 */
#include <game/TextGroupSet.h>

#include <game/ContainerReader.h>

#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>

namespace game
{

namespace
{

const int TAG_LDAT = chunkTag("LDAT");
const int TAG_LIDS = chunkTag("LIDS");
const int TAG_TXGP = chunkTag("TXGP");

/** The word for every language, compared byte for byte. */
bool isAll(const lang::String& locale)
{
    return locale == lang::String("ALL");
}

lang::Array<lang::String> readStrings(ContainerReader& reader, int count)
{
    lang::Array<lang::String> strings;
    for (int i = 0; i < count; ++i)
        strings.add(reader.in().readUTF());
    return strings;
}

/**
 * Reads a container chunk header and, for a "TEXT" chunk of version 1,
 * returns true with the reader at its first sub-chunk. Other chunks and
 * other versions are skipped whole and give false.
 */
bool enterTextChunk(ContainerReader& reader)
{
    int version = 0;
    return reader.enterChunk(ContainerReader::TAG_TEXT, [](int v) { return v == 1; }, &version) >= 0;
}

} // namespace

TextGroupSet::TextGroupSet(const lang::String& fileName) : m_fileName(fileName) {}

TextGroupSet::TextGroupSet(const lang::String& name, const void* data, int size)
    : m_fileName(name), m_memory(new io::ByteArrayInputStream(data, size))
{
}

TextGroupSet::TextGroupSet(const lang::String& name, io::InputStream* stream)
    : m_fileName(name), m_memory(ContainerReader::readAll(stream))
{
}

TextGroupSet::~TextGroupSet() = default;

lang::Ptr<io::ByteArrayInputStream> TextGroupSet::open()
{
    // A file-backed set reads the whole file again for each call. A set over bytes rewinds its one
    // kept copy and parses it from the start.
    if (!m_memory)
        return ContainerReader::readFile(m_fileName);
    m_memory->seek(0, io::InputStream::SEEKMODE_BEGIN);
    return m_memory;
}

void TextGroupSet::loadLocaleCodes()
{
    lang::Ptr<io::ByteArrayInputStream> memory = open();
    ContainerReader reader(memory, m_fileName);
    lang::Array<lang::String> locales;

    // When readHeader returns false, the data is taken as the headerless layout from its first
    // byte.
    if (reader.readHeader(ContainerReader::LENGTH_SIGNED))
    {
        while (!reader.atEnd())
        {
            if (!enterTextChunk(reader))
                continue;
            // The sub-chunks run to the end of the file.
            while (!reader.atEnd())
            {
                const ContainerReader::Chunk sub = reader.readChunk();
                if (sub.tag != TAG_LDAT)
                {
                    reader.skip(sub.size);
                    continue;
                }
                const int begin = reader.available();
                // If several LDAT sub-chunks occur, locales is reassigned each time, so the last
                // list wins.
                locales = readStrings(reader, reader.readCount16());
                reader.endPayload(begin, sub.size);
            }
        }
    }
    else
    {
        // Headerless: the leading byte is ignored and the block length is read but not used, since
        // the codes follow directly.
        reader.in().readByte();
        reader.in().readInt(); // language block length
        locales = readStrings(reader, reader.readCount8());
    }
    // m_locales is assigned only after parsing succeeds, so a throw leaves the earlier list.
    m_locales = locales;
}

TextGroup* TextGroupSet::loadTextGroup(const lang::String& locale)
{
    if (isAll(locale))
    {
        // Each code is loaded as a language of its own (at its first place in
        // the list, as a single load finds it), so a code spelled "ALL" in
        // the file never makes this call itself.
        for (int i = 0; i < m_locales.size(); ++i)
            loadLanguage(m_locales[i], m_locales.indexOf(m_locales[i]));
        if (m_locales.empty())
            return nullptr;
        const auto& groups = m_groups;
        return groups[m_locales[0]];
    }

    const int index = m_locales.indexOf(locale);
    if (index < 0)
        throw lang::Exception(lang::Format(
            "Trying to load TextGroup for language not present in data file. Language: \"{0}\"", locale));
    return loadLanguage(locale, index);
}

TextGroup* TextGroupSet::loadLanguage(const lang::String& locale, int index)
{
    lang::Ptr<io::ByteArrayInputStream> memory = open();
    ContainerReader reader(memory, m_fileName);
    lang::Ptr<TextGroup> group;

    if (reader.readHeader(ContainerReader::LENGTH_SIGNED))
    {
        // The loop stops at the first TEXT chunk that yields a group. readContainerGroup consumes
        // sub-chunks to the end of the file, so a null result also ends the loop.
        while (!group && !reader.atEnd())
        {
            if (enterTextChunk(reader))
                group = readContainerGroup(reader, index);
        }
    }
    else
    {
        group = readHeaderlessGroup(reader, index);
    }

    if (!group)
        return nullptr;
    // put replaces any earlier group for the code, releasing it and invalidating the pointers
    // handed out for it.
    m_groups.put(locale, group);
    return group;
}

lang::Ptr<TextGroup> TextGroupSet::readContainerGroup(ContainerReader& reader, int index)
{
    lang::Array<lang::String> ids;
    // countdown picks the TXGP at list position index. For index 2 it starts at 3, so the first
    // two TXGP sub-chunks are skipped and the third is read.
    int countdown = index + 1;
    while (!reader.atEnd())
    {
        const ContainerReader::Chunk sub = reader.readChunk();
        const int begin = reader.available();
        if (sub.tag == TAG_LIDS)
        {
            ids = readStrings(reader, reader.readCount16());
            reader.endPayload(begin, sub.size);
        }
        else if (sub.tag == TAG_TXGP)
        {
            // An LIDS with a count of 0 also leaves ids empty and gets this same error.
            if (ids.empty())
                throw io::IOException(lang::Format("Missing LIDS chunk before TXGP chunk in file {0}", m_fileName));
            if (--countdown != 0)
            {
                reader.skip(sub.size);
                continue;
            }
            lang::Ptr<TextGroup> group = new TextGroup;
            // Texts are read one per identifier, in LIDS order, with no count of their own.
            for (int i = 0; i < ids.size(); ++i)
                group->put(ids[i], reader.in().readUTF());
            reader.endPayload(begin, sub.size);
            return group;
        }
        else
        {
            reader.skip(sub.size);
        }
    }
    return nullptr;
}

lang::Ptr<TextGroup> TextGroupSet::readHeaderlessGroup(ContainerReader& reader, int index)
{
    reader.in().readByte();
    // The language block is skipped by its stored length, which leaves the reader at the
    // identifier count.
    reader.skip(reader.in().readInt()); // the language block
    const lang::Array<lang::String> ids = readStrings(reader, reader.readCount16());
    // Each language has one 4-byte offset entry. For index 1 this skips entry 0, reads entry 1,
    // and skips by its value, counted from that entry's end, to reach the language's first text.
    reader.skip(index * 4);
    reader.skip(reader.in().readInt());
    lang::Ptr<TextGroup> group = new TextGroup;
    for (int i = 0; i < ids.size(); ++i)
        group->put(ids[i], reader.in().readUTF());
    return group;
}

TextGroup* TextGroupSet::getTextGroup(const lang::String& locale) const
{
    // A loaded group is returned. Otherwise the two errors separate codes missing from the list
    // from listed codes that are not loaded.
    if (TextGroup* group = m_groups[locale])
        return group;
    if (m_locales.indexOf(locale) < 0)
        throw lang::Exception(lang::Format(
            "Trying to get TextGroup for language not present in data file. Language: \"{0}\"", locale));
    throw lang::Exception(
        lang::Format("Trying to get TextGroup for language which is not loaded. Language: \"{0}\"", locale));
}

void TextGroupSet::releaseTextGroup(const lang::String& locale)
{
    if (isAll(locale))
    {
        // "ALL" clears every group without consulting the list. A single code must be in the list
        // but need not be loaded.
        m_groups.clear();
        return;
    }
    if (m_locales.indexOf(locale) < 0)
        throw lang::Exception(lang::Format(
            "Trying to release TextGroup for language not present in data file. Language: \"{0}\"", locale));
    m_groups.remove(locale);
}

} // namespace game
