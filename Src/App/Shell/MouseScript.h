#ifndef APP_SHELL_MOUSESCRIPT_H
#define APP_SHELL_MOUSESCRIPT_H

#include <string>
#include <vector>

namespace shell
{

/**
 * A scripted player for the desktop shell: mouse presses, moves, drags,
 * keys and screenshots at set times of the game's frame clock, so that a
 * headless run can play the game the way a person would. The shell turns
 * each due step into a real SDL event pushed onto SDL's queue, which its
 * event loop then handles like any other input.
 *
 * The script is text, one command a line; "#" starts a comment. Times are
 * seconds of frame time, points are window pixels (origin top left):
 *
 *   wait SECONDS              let the game run this long (at the end too:
 *                             the script ends when its last wait is over)
 *   down X Y | move X Y | up X Y
 *   click X Y                 press, and release 0.05 s later (the
 *                             script goes on after the release)
 *   drag X1 Y1 X2 Y2 SECONDS  press, move in 30 steps a second, release
 *                             0.05 s after the last move
 *   key escape|back           press and release a key
 *   shot FILE                 save the next frame as PNG
 *
 * Waits and drags take at most an hour each; coordinates must lie within
 * -100000 to 100000 (the shell clamps them into the window).
 */
class MouseScript
{
public:
    enum Kind
    {
        DOWN,
        MOVE,
        UP,
        KEY,
        SHOT
    };

    struct Step
    {
        double at;  // seconds after the script's start
        Kind kind;
        int x;
        int y;
        int key;            // KEY: the SDL key code
        std::string file;   // SHOT
    };

    /** Reads a script; false with "line N: reason" for anything malformed. */
    static bool parse(const std::string& text, MouseScript* script, std::string* error);
    /** Reads the script file; false with a reason when it cannot be read or parsed. */
    static bool load(const std::string& path, MouseScript* script, std::string* error);

    const std::vector<Step>& steps() const { return m_steps; }
    /** The script's length in seconds: the time of its last step, or the end of the waits after it. */
    double length() const { return m_length; }

    /**
     * The steps due at the given time since the start that were not handed
     * out before, in order; a screenshot ends the list, so that the steps
     * after it come only once its frame has been drawn.
     */
    std::vector<Step> due(double elapsed);
    /**
     * Whether every step has been handed out and the script's length has
     * passed (due() was asked at that time or later).
     */
    bool finished() const { return m_next >= m_steps.size() && m_elapsed >= m_length; }

private:
    std::vector<Step> m_steps;
    double m_length = 0.0;
    size_t m_next = 0;
    // The latest time due() was asked for; below zero until it is first
    // asked, so that even a script of no length ends only once asked.
    double m_elapsed = -1.0;
};

} // namespace shell

#endif
