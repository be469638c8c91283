#ifndef APP_SHELL_COMMANDLINE_H
#define APP_SHELL_COMMANDLINE_H

#include <string>

namespace shell
{

/** What the command line asks of the desktop shell. */
struct Options
{
    /** Force SDL's offscreen driver on Mesa's EGL. */
    bool headless = false;
    /**
     * Run web pages in the browser engine even when the game draws
     * offscreen (the engine still needs a display: the tests give it a
     * virtual one). No command-line option sets it: headless runs fetch
     * pages without drawing them.
     */
    bool webPagesOffscreen = false;
    /**
     * Draw headless frames in full into the screen's frame buffer and copy
     * them to the window even while nobody sees them (for measuring a
     * frame's whole cost). No command-line option sets it: headless frames
     * go into a one-pixel target unless a picture of them is asked for.
     */
    bool drawUnseenFrames = false;
    /** Frames to run before exiting; -1 runs until the window closes (or, headless, until the first screen). */
    int frames = -1;
    /** Where the first screen (or the last frame of --frames) is saved as PNG; empty: not asked for. */
    std::string screenshot;
    /** The game's read-only data; empty: the built data folder. */
    std::string dataDir;
    /** The application data; empty: $XDG_DATA_HOME/widgetron (~/.local/share/widgetron). */
    std::string appDataDir;
    /** The settings file; empty: $XDG_CONFIG_HOME/widgetron/defaults. */
    std::string defaultsFile;
    /**
     * The game's landscape screen in pixels, and the window's size at the
     * start; the window may be resized, and shows the screen scaled.
     */
    int width = 1024;
    int height = 768;
    /** The window starts fullscreen (on the desktop's resolution); F11 switches. */
    bool fullscreen = false;
    /** 1: landscape, home button right; 3: landscape, home button left. */
    int orientation = 1;
    /** Seconds per frame, unpaced; 0: measured and paced. */
    float fixedDt = 0.f;
    /** Fixed frames wait out their length, so that the sound keeps step with the game. */
    bool paced = false;
    /** A mouse script (shell::MouseScript) to play, exiting at its end; empty: none. */
    std::string mouseScript;
    bool help = false;
    /** A level link given as the one argument that is not an option; empty: none. */
    std::string link;
};

/** The file a headless run writes its first screen to when --screenshot is not given. */
extern const char* const DEFAULT_SCREENSHOT;

/**
 * Reads the arguments after the program name. Values follow their option
 * as the next argument. --size is WIDTHxHEIGHT with both from 1 to 16384,
 * --orientation 1 or 3, --frames a whole number of at least 1, --fixed-dt a
 * finite number of seconds above 0 and at most 1, or a fraction such as
 * 1/60. Returns false with a one-line reason for anything else: an
 * unknown option, a missing or malformed value (what the user gave is
 * quoted through printable()).
 */
bool parseCommandLine(int argc, const char* const* argv, Options* options, std::string* error);

/**
 * The text made safe to print in a message: control characters (C0, DEL
 * and C1, such as line breaks and terminal escapes) and bytes that are no
 * UTF-8 are shown as \xNN, a backslash as \\; everything else as it is.
 */
std::string printable(const std::string& text);

/** The usage text, one option a line, after the program's name (through printable()). */
std::string usage(const char* program);

} // namespace shell

#endif
