#ifndef PF_LINUX_WEBENGINE_H
#define PF_LINUX_WEBENGINE_H

// The seam between the web views and the browser engine. The engine
// (WebKitGTK) lives in a module of its own, loaded at run time: a machine
// without it, or without a display, still runs the game, whose web views
// then fall back to fetching pages without drawing them. Only standard
// types cross this seam, so the module carries none of the program's
// libraries. Everything here runs on the main thread; the engine's work is
// done inside pump().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf
{

/** What an engine page tells its owner. */
class WebEnginePageClient
{
public:
    virtual ~WebEnginePageClient() = default;

    /**
     * The engine is about to navigate, in any frame: the address, the
     * navigation type (as WebNavigationType), whether it follows a server
     * redirect and whether it asks for a new window (which never opens:
     * true then means the owner loads the address itself). True lets it load.
     */
    virtual bool decideNavigation(const std::string& address, int type, bool redirect, bool newWindow) = 0;
    /** The main document's response: its HTTP status (0 for other schemes) and length (-1: unknown). True lets it load. */
    virtual bool decideResponse(int status, int64_t contentLength) = 0;
    /**
     * Bytes of the main document received so far, told again and again as
     * they arrive (whether or not the response stated a length), and at
     * once when a document's transfer was cut at WebEngineCaps::document;
     * false stops the load, which then fails.
     */
    virtual bool receivedData(uint64_t total) = 0;
    /**
     * The page's transfers were cut: what its load brought in all (documents
     * and everything they use) passed WebEngineCaps::document plus
     * WebEngineCaps::resources. The load stops; one that has not finished
     * fails.
     */
    virtual void resourcesExceeded(uint64_t total) = 0;
    /** A main-frame load began (after its navigation was allowed). */
    virtual void loadStarted() = 0;
    /** The main-frame load finished, subresources included. */
    virtual void loadFinished() = 0;
    /** The main-frame load failed; cancelled when a newer navigation cut it short. */
    virtual void loadFailed(bool cancelled, const std::string& reason) = 0;
    /** The page's process ended (crashed or was ended for hanging). */
    virtual void processEnded() = 0;
};

/** The pixels of a page as last drawn: premultiplied BGRA words, rows from the top. */
struct WebEngineImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    /** Grows with every new picture; 0: none yet. */
    unsigned serial = 0;
};

/** One page of the engine, laid out at a size of its own (CSS pixels). */
class WebEnginePage
{
public:
    typedef std::function<void(bool ok, const std::string& result)> ScriptDone;

    virtual ~WebEnginePage() = default;

    virtual void loadUri(const std::string& address) = 0;
    /** Loads the text as HTML, with the address as its base (and the page's address). */
    virtual void loadHtml(const std::string& html, const std::string& baseAddress) = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    /** Ends the page's process (a hung script); processEnded follows. */
    virtual void endProcess() = 0;
    /**
     * Evaluates the script in the page; done (when given) gets its result as
     * text, or false and the reason. Not called once the page is gone.
     */
    virtual void evaluate(const std::string& script, ScriptDone done) = 0;
    /** The engine's title of the page (UTF-8; empty when none). */
    virtual std::string title() const = 0;
    /** The address of the page shown (or being loaded). */
    virtual std::string address() const = 0;

    /** Asks for a new picture of the page; the image changes when it arrives. */
    virtual void requestSnapshot() = 0;
    virtual bool snapshotPending() const = 0;
    virtual const WebEngineImage& image() const = 0;

    /** Pointer input in page pixels. kind: 0 press, 1 release, 2 motion; button 1 left, 2 middle, 3 right. */
    virtual void pointer(int kind, double x, double y, int button) = 0;
    /** A wheel turn at the point, in steps (positive: down, right). */
    virtual void scroll(double x, double y, double dx, double dy) = 0;
    /** Modifier keys held with a key. */
    enum Modifier
    {
        MODIFIER_SHIFT = 1,
        MODIFIER_CONTROL = 2,
        MODIFIER_ALT = 4,
        MODIFIER_CAPS_LOCK = 8
    };
    /**
     * A key (an X keysym, as the key shows without modifiers) pressed or
     * released with the modifiers held (Modifier bits). The engine turns it
     * with the display's keyboard layout into what the modifiers make of it
     * (with Shift, "a" types "A" and "1" on a US layout "!").
     */
    virtual void key(bool pressed, unsigned keysym, unsigned modifiers) = 0;
};

/** Serves a file of the game's bundle: the bytes and the media type; false when refused or missing. */
typedef std::function<bool(const std::string& path, std::string& bytes, std::string& mediaType)> BundleReader;

/**
 * What one load of a page may fetch, in bytes: each document it navigates
 * to (the page, its redirects, its frames) at most `document`, everything
 * together at most `document` plus `resources`. A transfer that passes
 * either is cut where it is, its connection closed.
 */
struct WebEngineCaps
{
    uint64_t document = 0;
    uint64_t resources = 0;
};

/** The engine: one per process. */
class WebEngine
{
public:
    virtual ~WebEngine() = default;
    /** A page held to the caps; null when the engine cannot make one. */
    virtual std::unique_ptr<WebEnginePage> createPage(int width, int height, const WebEngineCaps& caps,
                                                      WebEnginePageClient& client) = 0;
    /** Runs the engine's pending work without waiting. */
    virtual void pump() = 0;
    /** Whether the engine's process sandbox is on. */
    virtual bool sandboxed() const = 0;
};

/** The address scheme of the bundle's files ("bundle:///folder/name.type"). */
const char* const WebEngineBundleScheme = "bundle";

/**
 * The module's entry point: opens the display and starts the engine; null
 * with a reason when it cannot. The reader serves the bundle scheme.
 */
typedef WebEngine* (*WebEngineCreate)(BundleReader reader, std::string* reason);
const char* const WebEngineCreateSymbol = "zo_web_engine_create";

} // namespace pf

#endif
