/*
 * Builds and runs the two chapter-end congratulation screens, which share one class and differ in
 * their layout names, their Hide and their all-stars step. Init builds every child from the layout
 * entry named by the subclass, and Show picks the current chapter's unlocked-items picture. Next
 * or a back key first tries to push the all-stars screen; otherwise it unwinds to the chapter
 * selection. In both cases the view then hides and takes no touches until the next Show.
 */
#include "Views/ChapterCompleteView.h"

#include "Scenes/ChapterCompleteScene.h"
#include "Scenes/ChapterSelectionScene.h"
#include "Scenes/ComicScene.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/ChapterNames.h>
#include <Simulation/Levels/LocationInfo.h>

#include <lang/Format.h>
#include <lang/assert.h>

namespace UI
{

CompletionView::CompletionView(const char* layout, const char* viewName) : _layout(layout), _viewName(viewName)
{
}

void CompletionView::Init(const UIRect& frame)
{
    View::Init(frame);
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings(_layout, _viewName);
    _background.SetViewName("Background");
    ZO_ASSERT(layout != nullptr);
    _background.Init(layout);
    // The four children are built the same way: each is named, then initialised from its sub-entry
    // of the same name.
    struct Entry
    {
        View* view;
        const char* name;
    };
    const Entry entries[] = {{&_buttonNext, "ButtonNext"},
                             {&_imageUnlockedItems, "ImageUnlockedItems"},
                             {&_labelCongratulations, "LabelCongratulations"},
                             {&_labelUnlockedItems, "LabelUnlockedItems"}};
    for (const Entry& e : entries)
    {
        e.view->SetViewName(e.name);
        e.view->Init(RequiredEntry(layout, e.name));
    }
    _buttonNext.SetDelegate(this);

    AddSubview(_background);
    AddSubview(_imageUnlockedItems);
    AddSubview(_labelUnlockedItems);
    AddSubview(_labelCongratulations);
    AddSubview(_buttonNext);
    UpdateViewAnchors(true, true);
}

void CompletionView::Show(bool animated)
{
    View::Show(animated);
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings(_layout, _viewName);
    Containers::DataDictionary* picture = RequiredEntry(layout, "ImageUnlockedItems");
    const int chapter = AppGameState().locationInfo.index;
    // Only a built-in chapter index picks a new picture; any other index leaves the previous
    // picture in place.
    if (chapter >= 0 && chapter < gw::BuiltInChapterCount)
    {
        const lang::String pattern = picture->GetValueString("ItemsImage");
        _imageUnlockedItems.SetImage(lang::Format(pattern, gw::ChapterNames[chapter]).format(), false);
        _imageUnlockedItems.ResizeFrameToImage(true, true);
    }
    UpdateViewAnchors(true, false);
    SetInteraction(true);
}

bool CompletionView::KeyDown(const Event& event)
{
    if (View::KeyDown(event))
        return true;
    // A back key is handled as a press of next, so it obeys the same single-press lock.
    if (!IsBackKey(event.key))
        return false;
    ButtonPressed(_buttonNext.GetID());
    return true;
}

void CompletionView::ButtonPressed(int id)
{
    // Touches are off once next was taken: a second press (or back key) before the screen has gone does nothing.
    if (id != _buttonNext.GetID() || !IsInteractable())
        return;
    // A pushed all-stars screen takes the place of the trip back. The 3-stars view keeps the
    // default that pushes nothing, so its own next press runs Next.
    if (!PushAllStarsWhenDue())
        Next();
    Hide(true);
    SetInteraction(false);
}

void CompletionView::Next()
{
    SceneManager* manager = SceneManager::Instance();
    // Popping first puts the chapter selection on top before the end comic is requested and before
    // that scene's chapter position is updated.
    manager->PopScenesUntil("ChapterSelectionScene");
    if (AppGameState().locationInfo.index == 0)
        showChapterComic(ChapterComicType::END_COMIC);
    if (ChapterSelectionScene* chapters = dynamic_cast<ChapterSelectionScene*>(manager->GetScene("ChapterSelectionScene")))
        chapters->UpdateChapterPosition();
}

bool ChapterCompleteView::PushAllStarsWhenDue()
{
    // The all-stars screen is pushed only when MarkChapterScreenDue reports it due; otherwise the
    // base path runs Next.
    if (!MarkChapterScreenDue(ChapterScreen::AllStars))
        return false;
    SceneManager::Instance()->PushScene("ChapterComplete3StarsScene");
    return true;
}

} // namespace UI
