// Sets the application-data root given as the first argument, starts the
// deletion of each file named by the others and returns from main at once,
// as a player who trashes a level and closes the window does. The
// deletions must end before the statics go, and nothing may be made in the
// working folder.

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s ROOT NAME...\n", argv[0]);
        return 2;
    }
    io::AppDataInputStream::setRootPath(argv[1]);
    io::AppDataOutputStream::setRootPath(argv[1]);
    for (int i = 2; i < argc; ++i)
    {
        if (!io::AppData::Delete(argv[i]))
            return 1;
    }
    return 0;
}
