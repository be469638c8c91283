#ifndef UI_COMICSCENE_H
#define UI_COMICSCENE_H

#include "WDScene.h"

namespace UI
{

class ComicView;

/** The two comics of a chapter. */
namespace ChapterComicType
{
enum Enum
{
    BEGIN_COMIC = 0,
    END_COMIC = 1
};
} // namespace ChapterComicType

/**
 * Shows the current chapter's comic of the type when it is due (the begin
 * comic until the chapter progress is "Visited", the end comic until it is
 * "Finished"): loads the comic's group (an end comic also the menus' group),
 * builds the comic on "ComicScene", pushes it, then sets the flag and saves
 * the chapter progress (a failed save is logged; the flag stays set in
 * memory). True when the comic was pushed; false when it was seen, for
 * another type or chapter, or when no comic scene is registered (the group
 * is released again, and for an end comic the menu music starts).
 */
bool showChapterComic(ChapterComicType::Enum type);

/**
 * "ComicScene": the screen of one comic, which it owns. Made by the comic
 * groups; once it has left the screen every comic group is released.
 */
class ComicScene : public Scene
{
public:
    ComicScene() = default;
    ~ComicScene() override;
    ComicScene(const ComicScene&) = delete;
    ComicScene& operator=(const ComicScene&) = delete;

    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    /** Drops the comic with the root view: its pictures hold no sheet once the comic groups are released. */
    void DeInit() override;
    void Activate() override;
    /** Releases every comic group. */
    void InactivationComplete() override;
    lang::String GetName() const override { return "ComicScene"; }

    /** Replaces the comic by a new one of the chapter (0 to 3), from "ComicViewBegin<n>" or "ComicViewEnd<n>". */
    void setComicView(ChapterComicType::Enum type, int chapter);

    ComicView* GetComicView() { return _comicView; }

private:
    ComicView* _comicView = nullptr;
};

} // namespace UI

#endif
