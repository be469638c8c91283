#ifndef APP_GAMESTARNAG_H
#define APP_GAMESTARNAG_H

/**
 * The rate-this-game prompt's notices. This build has no store to rate in:
 * the prompt never shows; it only counts the notices (launches and returns
 * to the foreground) so that the rules of a real prompt could be added here.
 * Its texts would use the keys "STARNAG_TITLE", "STARNAG_CANCEL",
 * "STARNAG_RATE" and "STARNAG_LATER". Main thread only.
 */
class GameStarnag
{
public:
    /** The application launched (once, during the boot). */
    static void appStarted();
    /** The application came to the foreground; it may prompt now when canPrompt. */
    static void appBecameActive(bool canPrompt = true);

    static int startedCount();
    static int becameActiveCount();
    /** Forgets both counts (tests). */
    static void reset();
};

#endif
