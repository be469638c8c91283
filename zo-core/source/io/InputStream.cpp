/*
 * Supplies a default skip that reads and discards bytes in pieces of at most 256, for example 256,
 * 256 and 88 for 600. It stops early when read returns 0 or less and returns the count actually
 * passed.
 */
#include <io/InputStream.h>

#include <lang/assert.h>

namespace io
{

InputStream::~InputStream() = default;

int InputStream::skip(int n)
{
    ZO_ASSERT(n >= 0);

    char scratch[256];
    int passed = 0;
    while (passed < n)
    {
        const int want = n - passed < static_cast<int>(sizeof(scratch)) ? n - passed : static_cast<int>(sizeof(scratch));
        const int got = read(scratch, want);
        if (got <= 0)
            break;
        passed += got;
    }
    return passed;
}

} // namespace io
