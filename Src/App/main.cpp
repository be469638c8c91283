#include <cstdio>

// The program's entry. The game is being built from the ground up: the
// libraries below the screens exist and are exercised by the tests, but there
// is no window, no menu and no way to play yet, so running it only says so.
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::printf(
        "widgetron: the game cannot be played yet.\n"
        "It does not open a window, show menus, draw a level, play sound, take touches or share levels.\n"
        "Built so far, without a screen: the engine's foundation library and parts of the game model\n"
        "beneath the screens; scripts/test runs their tests (see README.md).\n");
    return 0;
}
