/*
 * Normalizes a path string and splits it into drive, directory, base name and suffix. Both
 * constructors reject over-long input and go through parse. parse joins an optional name onto the
 * directory, turns backslashes into slashes and removes dot segments before split stores the
 * parts. parent builds its result through split directly from the already normalized path.
 */
#include <io/PathName.h>

#include <io/IOException.h>
#include <lang/Array.h>
#include <lang/Format.h>

#include <cstring>

namespace io
{

namespace
{

bool isSegment(const char* s, int len, const char* what)
{
    const int n = static_cast<int>(std::strlen(what));
    return len == n && std::memcmp(s, what, static_cast<size_t>(n)) == 0;
}

/**
 * Removes dot segments (see the class comment). Works on whole segments
 * between "/" characters, so no name is ever cut apart and a ".." never
 * climbs above the segments written before it.
 */
lang::String removeDotSegments(const lang::String& path)
{
    // Example: "a/b/../c/./d" keeps "a/" and "b/", the ".." erases "b/" again, "c/" is kept, "."
    // is dropped and the last "d" is appended, giving "a/c/d".
    const char* s = path.c_str();
    const int n = path.length();

    lang::String out;
    lang::Array<int> starts; // where each removable segment of out begins
    int pos = 0;
    if (n > 0 && s[0] == '/')
    {
        out += '/';
        pos = 1;
    }

    for (;;)
    {
        int end = pos;
        while (end < n && s[end] != '/')
            ++end;
        const char* seg = s + pos;
        const int len = end - pos;

        if (end == n)
        {
            // The last segment stays as it is, "." and ".." included.
            out.append(seg, static_cast<unsigned>(len));
            break;
        }
        if (isSegment(seg, len, "."))
        {
            pos = end + 1;
            continue;
        }
        // With nothing left to erase, the rest is kept as written, so "a/../../b" becomes "../b":
        // the first ".." cancels "a/" and the second has nothing left to climb.
        if (isSegment(seg, len, ".."))
        {
            if (starts.size() > 0)
            {
                out.erase(starts.last());
                starts.remove(starts.size() - 1);
                pos = end + 1;
                continue;
            }
            // Nothing to climb out of: keep the rest as it stands.
            out.append(seg, static_cast<unsigned>(n - pos));
            break;
        }
        starts.add(out.length());
        out.append(seg, static_cast<unsigned>(len + 1)); // with its "/"
        pos = end + 1;
    }
    return out;
}

} // namespace

PathName::PathName() {}

PathName::PathName(const lang::String& path)
{
    if (path.length() > MAX_PATH_INPUT)
        throw IOException(lang::Format("Too long path name: \"{0}\"", path));
    parse(path, nullptr);
}

PathName::PathName(const lang::String& dir, const lang::String& name)
{
    // The limit is checked by subtraction, so the two lengths are never added together.
    if (dir.length() > MAX_PATH_INPUT || name.length() > MAX_JOINED_INPUT - dir.length())
        throw IOException(lang::Format("Too long path name: \"{0}\" and \"{1}\"", dir, name));
    parse(dir, &name);
}

void PathName::parse(const lang::String& dir, const lang::String* name)
{
    lang::String whole(dir);
    if (name)
    {
        int from = 0;
        // Joining "data\" and "/img.png" drops the name's leading separator and adds none, giving
        // "data/img.png" once backslashes become slashes. With an empty dir the name is used
        // whole.
        if (!dir.empty() && name->length() > 0 && ((*name)[0] == '/' || (*name)[0] == '\\'))
            from = 1;
        if (!dir.empty())
        {
            const char last = dir[dir.length() - 1];
            if (last != '/' && last != '\\')
                whole += '/';
        }
        whole.append(*name, from);
    }
    split(removeDotSegments(whole.replace('\\', '/')));
}

void PathName::split(const lang::String& path)
{
    m_path = path;

    // Example: "c:/data/img.tar.gz" gives drive "c:", directory "/data/", base name "img.tar" and
    // suffix ".gz"; the suffix keeps its dot and starts at the last one.
    const int colon = path.indexOf(':');
    const int driveEnd = colon + 1; // 0 without a drive
    m_drv.assign(path, 0, static_cast<unsigned>(driveEnd));

    const int slash = path.lastIndexOf('/');
    // A slash before the drive's colon does not count, which leaves the directory empty.
    const int dirEnd = slash >= driveEnd ? slash + 1 : driveEnd;
    m_dir.assign(path, driveEnd, static_cast<unsigned>(dirEnd - driveEnd));

    const lang::String file(path.c_str() + dirEnd, static_cast<unsigned>(path.length() - dirEnd));
    const int dot = file.lastIndexOf('.');
    if (dot >= 0)
    {
        m_basename.assign(file, 0, static_cast<unsigned>(dot));
        m_suffix.assign(file, dot);
    }
    else
    {
        m_basename = file;
        m_suffix = lang::String();
    }
}

PathName PathName::parent() const
{
    int end = m_path.length();
    // One trailing slash is ignored, so both "a/b/c" and "a/b/c/" have the parent "a/b". A path
    // with no slash before its last segment yields a default-constructed PathName.
    if (end > 0 && m_path[end - 1] == '/')
        --end;
    int slash = -1;
    for (int i = end - 1; i >= 0; --i)
    {
        if (m_path[i] == '/')
        {
            slash = i;
            break;
        }
    }

    PathName result;
    if (slash >= 0)
        result.split(lang::String(m_path.c_str(), static_cast<unsigned>(slash)));
    return result;
}

} // namespace io
