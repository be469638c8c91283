#ifndef GAME_MODE_H
#define GAME_MODE_H

// The game screen's mode; the game state stores it as an integer.
struct GameMode
{
    enum Enum
    {
        Chapter = 0,     // a level of a chapter
        Editor = 1,      // editing an own level
        Shared = 2,      // a downloaded or featured level
        Solution = 3,    // viewing a solution
        TestRun = 4,     // test run of an own level
        TrayChoice = 5,  // choosing the pieces of an own level's tray
    };
};

#endif
