#include <cstdio>

// The program's entry. The game is being built from the ground up: so far the
// foundation library and the build exist, but there is no window, no level and
// no menu yet, so running it only says so.
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::printf(
        "widgetron: the game cannot be played yet.\n"
        "Built so far: the engine's foundation library and the patched Box2D physics library.\n"
        "Not yet built: the window, the menus, the levels, the simulation loop, drawing, sound and sharing.\n"
        "Run the tests to see what works (see README.md).\n");
    return 0;
}
