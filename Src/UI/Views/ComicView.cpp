/*
 * Plays one comic screen: Init builds a background, up to MaxFrames pictures from the layout's
 * "Frames" array, a full-screen tap area and a hidden next button. Update then reveals pictures on
 * a timer, and taps reveal them early. The next button pops the comic scene from the scene
 * manager. Show rewinds the comic to its start, and _revealed and _timer are the only progress
 * state shared by Update and ButtonPressed.
 */
#include "Views/ComicView.h"

#include "WDSceneManager.h"

#include <DataDictionary/DataDictionary.h>
#include <DataDictionary/DictionaryObject.h>
#include <Simulation/DeviceParams.h>

#include <algorithm>

namespace UI
{

namespace
{

/** The entry's value of the key when it has that kind, else null. */
Containers::DataDictionary* ChildOfType(Containers::DataDictionary* entry, const lang::String& key, int type)
{
    // Null layout, a missing key and a value of another kind all give null, so callers fall back
    // instead of failing.
    if (!entry || !entry->ContainsKey(key) || entry->GetValueType(key) != type)
        return nullptr;
    return type == Containers::OBJECT_TYPE_ARRAY ? entry->GetValueArray(key) : entry->GetValueDictionary(key);
}

} // namespace

ComicView::ComicView() : _revealed(0), _timer(0.0f), _frameCount(0), _type(ChapterComicType::BEGIN_COMIC)
{
}

void ComicView::Init(const UIRect& frame, Containers::DataDictionary* layout)
{
    View::Init(frame);
    _background.SetViewName("Background");
    if (layout)
        _background.Init(layout);
    else
        _background.Init(frame);

    _tapArea.SetViewName("TapAreaButton");
    // The tap area covers the whole view, so a tap anywhere reveals the next picture.
    _tapArea.Init(UIRect(0, 0, frame.width, frame.height));
    _tapArea.SetDelegate(this);
    _tapArea.SetSilent(true);
    _tapArea.SetAnimateOnlyBackground(true);

    _buttonNext.SetViewName("ButtonNext");
    Containers::DataDictionary* next = ChildOfType(layout, "ButtonNext", Containers::OBJECT_TYPE_DICTIONARY);
    if (next)
        _buttonNext.Init(next);
    else
        _buttonNext.Init(UIRect(0, 0, 0, 0));
    _buttonNext.SetDelegate(this);
    _buttonNext.SetVisible(false);

    _frameCount = 0;
    Containers::DataDictionary* frames = ChildOfType(layout, "Frames", Containers::OBJECT_TYPE_ARRAY);
    const int stored = frames ? frames->Size() : 0;
    const bool widescreen = gw::DeviceParams::AssetScalingForWidescreen > 0.0f;
    // Entries that are not dictionaries are skipped and take no slot, so _frameCount counts only
    // built pictures and stops at MaxFrames.
    for (int i = 0; i < stored && _frameCount < MaxFrames; ++i)
    {
        Containers::DataDictionary* entry = ChildOfType(frames, frames->GetKeys()[i], Containers::OBJECT_TYPE_DICTIONARY);
        if (!entry)
            continue;
        ImageView& picture = _frames[_frameCount++];
        picture.Init(entry);
        if (widescreen)
            picture.SetScale(WidescreenFrameScale);
    }

    // The order sets the stacking: the tap area lies over every picture, and the next button lies
    // over the tap area so its own press reaches it.
    AddSubview(_background);
    for (int i = 0; i < _frameCount; ++i)
        AddSubview(_frames[i]);
    AddSubview(_tapArea);
    AddSubview(_buttonNext);
    UpdateViewAnchors(true, true);
}

void ComicView::Show(bool animated)
{
    View::Show(animated);
    _background.SetVisible(true);
    // All MaxFrames slots are hidden, including unused ones.
    for (ImageView& picture : _frames)
        picture.SetVisible(false);
    _revealed = 0;
    _timer = 0.0f;
}

void ComicView::Hide(bool animated)
{
    View::Hide(animated);
    _background.SetVisible(false);
    for (ImageView& picture : _frames)
        picture.SetVisible(false);
    _buttonNext.SetVisible(false);
}

void ComicView::Update(float dt)
{
    View::Update(dt);
    // A picture counted in _revealed becomes visible on the Update after the count rises, because
    // this loop runs before the increment below.
    for (int i = 0; i < std::min(_revealed, _frameCount); ++i)
        _frames[i].SetVisible(true);
    // With 3 pictures, the first counts as revealed once the wait reaches 2 seconds and the wait
    // restarts at 0. After the third, the wait keeps growing, and the next button shows once it
    // reaches 1 second.
    if (_timer >= FrameSeconds && _revealed < _frameCount)
    {
        ++_revealed;
        _timer = 0.0f;
    }
    else
    {
        _timer += dt;
    }
    if (_revealed >= _frameCount && _timer >= NextSeconds)
        _buttonNext.SetVisible(true);
}

void ComicView::ButtonPressed(int id)
{
    if (id == _tapArea.GetID())
    {
        // A tap restarts the wait, so the automatic reveal resumes 2 seconds after the tap.
        if (_revealed < _frameCount)
        {
            ++_revealed;
            _timer = 0.0f;
        }
        else
        {
            _buttonNext.SetVisible(true);
        }
    }
    else if (id == _buttonNext.GetID() && _buttonNext.IsVisible())
    {
        _buttonNext.SetVisible(false);
        PopComic();
    }
}

bool ComicView::KeyDown(const Event& event)
{
    // The base view gets the key first, and only a begin comic consumes the back keys.
    if (View::KeyDown(event))
        return true;
    if (_type != ChapterComicType::BEGIN_COMIC || !IsBackKey(event.key))
        return false;
    PopComic();
    return true;
}

void ComicView::PopComic()
{
    // Only the comic itself: a late key or press never pops the screen below.
    SceneManager* manager = SceneManager::Instance();
    manager->PopScene(manager->GetScene("ComicScene"));
}

} // namespace UI
