// Fuzzes reading a web-service reply: any text parses to a tree or to a null
// object, and every lookup on the result, in range or not, gives a view, a
// count or a text without touching memory outside the tree.

#include <util/JSONObject.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

const char* const kNames[] = {"url", "URL", "levels", "name", "", "a", "id"};

// Visits at most budget nodes; item lookups walk a list, so the budget keeps
// wide arrays from making a run quadratic.
void Walk(const util::JSONObject& view, int depth, int& budget)
{
    if (--budget < 0)
        return;
    const int size = view.getArraySize();
    Check(size >= 0);
    if (view.isNull())
        Check(size == 0);
    Check(view.getObjectAt(-1).isNull());
    Check(view.getObjectAt(size).isNull());

    for (const char* name : kNames)
    {
        const char* text = view.getString(name);
        if (text)
        {
            Check(!view.getObject(name).isNull());
            (void)std::strlen(text);
        }
    }
    for (int i = 0; i < size && budget > 0; ++i)
    {
        const util::JSONObject item = view.getObjectAt(i);
        Check(!item.isNull());
        Walk(item, depth + 1, budget);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // The parser reads a NUL-terminated text: an embedded NUL ends it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    util::JSONObject reply(text.c_str());
    Check(reply.isOwner());
    int budget = 4096;
    Walk(reply, 0, budget);

    // Handing the tree over keeps every lookup working on the new owner.
    const int before = reply.getArraySize();
    util::JSONObject moved(std::move(reply));
    Check(moved.getArraySize() == before);
    Check(reply.isNull());
    return 0;
}
