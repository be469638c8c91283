/*
 * Lays out one tile of a level or solution list. Init builds every child view once from the layout
 * settings and hangs them under a layout view and a panel. Setup then chooses, per button type,
 * which parts show, which frame variant is drawn, how the panel is placed and what the labels say.
 * Thumbnails are loaded and released by name, with _thumbName tracking the sprite currently held.
 * The number's pulse is a chain of single animations that AnimationFinished restarts while its
 * identifier matches _pulseAnimation, and zooming animates the panel and its framed parts
 * together.
 */
#include "CustomUIComponents/LevelSelectorButton.h"

#include "WDAnimator.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"

#include <Core/Random.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>
#include <Simulation/Levels/LevelInfoUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/ThumbnailUtils.h>

#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/assert.h>

namespace UI
{

// Setup indexes this table for chapter and downloaded levels, so each index always gets the same
// frame variant, while own levels and solutions draw one at random.
const int FrameNumbers[96] = {
    3, 1, 2, 4, 1, 4, 1, 2, 2, 1, 4, 3, 3, 4, 3, 2, // 0-15
    1, 4, 1, 2, 4, 3, 2, 4, 3, 2, 3, 4, 2, 3, 1, 2, // 16-31
    3, 1, 4, 2, 4, 2, 3, 4, 4, 1, 4, 1, 3, 4, 3, 4, // 32-47
    1, 3, 4, 2, 3, 2, 1, 3, 2, 1, 4, 3, 4, 1, 2, 1, // 48-63
    1, 4, 2, 4, 3, 2, 1, 2, 2, 4, 2, 1, 4, 1, 3, 2, // 64-79
    2, 1, 4, 3, 3, 4, 1, 2, 4, 1, 4, 2, 3, 2, 1, 4  // 80-95
};

// Fallback sprite names for SetThumbImage; ReleaseThumbImage still releases these but logs only
// other names.
const char* const LevelSelectorButton::DefaultThumbnail = "DEFAULT_THUMBNAIL";
const char* const LevelSelectorButton::DefaultThumbnailSmall = "DEFAULT_THUMBNAIL_SMALL";

namespace
{

/** Blue of a locked level's empty thumbnail. */
const unsigned int EmptyThumbColour = 0xFF1C639E;

bool Widescreen()
{
    return gw::DeviceParams::AssetScalingForWidescreen > 0.0f;
}

/** The scale of the tile's framed parts: smaller under widescreen asset scaling. */
float PartScale()
{
    // Used for the number label's scale, the level types' panel band and both pulse targets, so
    // they agree with the 0.89 scaling that Init applies.
    return Widescreen() ? 0.89f : 1.0f;
}

/** Draws until the value differs from the last one returned. */
int NextVariant(gw::Random& random, int& last, int highest)
{
    // Retries until the draw differs from the previous result: with last at 3, draws of 3 then 2
    // return 2 and store 2. The first call may return any value, since last starts at 0.
    int v = random.GetInt(1, highest);
    while (v == last)
        v = random.GetInt(1, highest);
    last = v;
    return v;
}

} // namespace

LevelSelectorButton::LevelSelectorButton()
    : _levelIndex(-1), _buttonType(TYPE_EMPTY), _pulseGrowsNext(true), _pulseAnimation(0)
{
}

LevelSelectorButton::~LevelSelectorButton()
{
    // The pulse was started with this tile as its listener, so it is cancelled before the tile
    // goes away.
    StopPulse();
}

int LevelSelectorButton::GetFrameId()
{
    // Function-level statics give one generator and one last value shared by every tile, so tiles
    // set up one after another never repeat a variant.
    static gw::Random random;
    static int last = 0;
    return NextVariant(random, last, 4);
}

int LevelSelectorButton::GetFrameIdSmall()
{
    static gw::Random random;
    static int last = 0;
    return NextVariant(random, last, 3);
}

void LevelSelectorButton::Init(const UIRect& frame)
{
    Button::Init(frame);
    // The layout view fills the tile from its own origin, not from the tile's position.
    _layoutView.Init(UIRect(0, 0, frame.width, frame.height));
    _layoutView.SetViewName("LayoutView");

    // The settings entry is looked up by GetName, so a subclass overriding it reads another entry.
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("LevelSelectionScene", GetName());
    ZO_ASSERT(layout != nullptr);

    _panel.Init(RequiredEntry(layout, "PanelTop"));
    _panel.SetViewName("PanelTop");

    Containers::DataDictionary* thumb = RequiredEntry(layout, "Thumb");
    // The layout's "ImageThumb" becomes the held name until SetThumbImage or ReleaseThumbImage
    // replaces it.
    _thumbName = thumb->GetValueString("ImageThumb");
    _thumbEmpty.Init(thumb);
    _thumbEmpty.SetViewName("ThumbEmpty");
    _thumbEmpty.SetImage(_thumbName, false);
    // The empty thumbnail is sized to the image, then its image is cleared, so only the background
    // colour remains at that size, pivoted at its centre.
    _thumbEmpty.ResizeFrameToImage(true, true);
    _thumbEmpty.SetBackgroundColor(EmptyThumbColour);
    _thumbEmpty.SetImage("", false);
    _thumbEmpty.SetPivot(_thumbEmpty.GetCenter());
    _thumbEmpty.SetVisible(false);
    _thumbNormal.Init(thumb);
    _thumbNormal.SetViewName("ThumbNormal");
    _thumbNormal.SetImage(_thumbName, false);
    _thumbNormal.ResizeFrameToImage(true, true);
    _thumbNormal.SetVisible(false);
    _thumbSmall.Init(thumb);
    _thumbSmall.SetViewName("ThumbSmall");
    _thumbSmall.SetImage(_thumbName, false);
    _thumbSmall.ResizeFrameToImage(0.8f, 0.8f);
    _thumbSmall.SetVisible(false);

    Containers::DataDictionary* frameEntry = RequiredEntry(layout, "Frame");
    // Both patterns are format strings that ShowFrame fills with a variant number; the frame views
    // get their images only in Setup.
    _framePattern = frameEntry->GetValueString("ImageLevel");
    _smallFramePattern = frameEntry->GetValueString("ImageResults");
    _frameEmpty.Init(frameEntry);
    _frameEmpty.SetViewName("FrameEmpty");
    _frameEmpty.ResizeFrameToImage(true, true);
    _frameEmpty.SetPivot(_frameEmpty.GetCenter());
    _frameEmpty.SetVisible(false);
    _frameNormal.Init(frameEntry);
    _frameNormal.SetViewName("FrameNormal");
    _frameNormal.SetVisible(false);
    _frameSmall.Init(frameEntry);
    _frameSmall.SetViewName("FrameSmall");
    _frameSmall.SetVisible(false);

    Containers::DataDictionary* stars = RequiredEntry(layout, "Stars");
    _starImage = stars->GetValueString("Image");
    _starEmptyImage = stars->GetValueString("ImageEmpty");
    const char* const starPaths[] = {"Stars/One", "Stars/Two", "Stars/Three"};
    const char* const starNames[] = {"StarOne", "StarTwo", "StarThree"};
    for (int i = 0; i < 3; ++i)
    {
        GetStar(i).Init(RequiredEntry(layout, starPaths[i]));
        GetStar(i).SetViewName(starNames[i]);
        GetStar(i).SetVisible(false);
    }

    _labelName.Init(RequiredEntry(layout, "LabelName"));
    _labelName.SetViewName("LabelName");
    _labelName.SetText(lang::String(), lang::String());
    _labelName.SetSize(UISize(0.92f * _layoutView.GetFrame().width, -1));
    _labelName.SetVisible(false);

    _labelNumber.Init(RequiredEntry(layout, "LabelNumber"));
    _labelNumber.SetViewName("LabelNumber");
    _labelNumber.SetVisible(false);

    _trash.Init(RequiredEntry(layout, "Trash"));
    _trash.SetViewName("Trash");
    _trash.SetVisible(false);

    // The name label sits directly on the layout view and every other part inside the panel, so
    // PlacePanel and Zoom move and scale the framed parts but not the name.
    _layoutView.AddSubview(_panel);
    _layoutView.AddSubview(_labelName);
    for (View* part : {static_cast<View*>(&_thumbEmpty), static_cast<View*>(&_thumbNormal),
                       static_cast<View*>(&_thumbSmall), static_cast<View*>(&_frameEmpty),
                       static_cast<View*>(&_frameNormal), static_cast<View*>(&_frameSmall),
                       static_cast<View*>(&_labelNumber), static_cast<View*>(&_starOne),
                       static_cast<View*>(&_starTwo), static_cast<View*>(&_starThree), static_cast<View*>(&_trash)})
        _panel.AddSubview(*part);
    AddSubview(_layoutView);

    // Every part except the trash can has interaction turned off; the trash can keeps its own
    // setting.
    for (View* part : {static_cast<View*>(&_layoutView), static_cast<View*>(&_panel),
                       static_cast<View*>(&_thumbEmpty), static_cast<View*>(&_thumbNormal),
                       static_cast<View*>(&_thumbSmall), static_cast<View*>(&_frameEmpty),
                       static_cast<View*>(&_frameNormal), static_cast<View*>(&_frameSmall),
                       static_cast<View*>(&_starOne), static_cast<View*>(&_starTwo),
                       static_cast<View*>(&_starThree), static_cast<View*>(&_labelNumber),
                       static_cast<View*>(&_labelName)})
        part->SetInteraction(false);

    if (Widescreen())
    {
        // The same factor as PartScale; the stars, the name and the trash can keep their scale.
        for (View* part : {static_cast<View*>(&_panel), static_cast<View*>(&_thumbEmpty),
                           static_cast<View*>(&_thumbNormal), static_cast<View*>(&_thumbSmall),
                           static_cast<View*>(&_frameEmpty), static_cast<View*>(&_frameNormal),
                           static_cast<View*>(&_frameSmall), static_cast<View*>(&_labelNumber)})
            part->SetScale(0.89f);
    }
}

void LevelSelectorButton::Update(float)
{
}

void LevelSelectorButton::PlacePanel(const View& reference, float band)
{
    // Centres the panel horizontally on the tile at the reference's width and makes it taller than
    // the reference by band times the native screen height. For example, a tile of 240, a
    // reference of 200 by 180, a height of 1000 and a band of 0.0272 give x 20 and height 207.2.
    const UIRect ref = reference.GetRealFrame();
    const UIRect tile = GetRealFrame();
    const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
    _panel.SetFrame(UIRect((tile.width - ref.width) * 0.5f, 0.0f, ref.width, ref.height + H * band));
}

void LevelSelectorButton::ShowFrame(ImageView& view, const lang::String& pattern, int variant)
{
    // The pattern's placeholder takes the variant number, and the view is then resized to the
    // loaded image.
    view.SetImage(lang::Format(pattern, variant).format(), false);
    view.ResizeFrameToImage(true, true);
}

void LevelSelectorButton::SetStarImages(int count)
{
    for (int i = 0; i < 3; ++i)
    {
        ImageView& star = GetStar(i);
        // Star i is full when count exceeds i: count 2 fills stars 0 and 1, and count 0 leaves all
        // three empty.
        star.SetImage(count > i ? _starImage : _starEmptyImage, false);
        star.ResizeFrameToImage(true, true);
    }
}

void LevelSelectorButton::ShowStars(int count, bool shown)
{
    SetStarImages(count);
    for (int i = 0; i < 3; ++i)
        GetStar(i).SetVisible(shown);
}

void LevelSelectorButton::StopPulse()
{
    if (_pulseAnimation == 0)
        return;
    // The identifier is cleared before cancelling. If cancelling reports the animation finished,
    // AnimationFinished then finds no match and starts no next step. Without an animator, only the
    // identifier is cleared.
    const int32_t id = _pulseAnimation;
    _pulseAnimation = 0;
    if (Animator* animator = Animator::ExistingInstance())
        animator->CancelAnimation(id);
}

void LevelSelectorButton::TryDocsThumbnail(const lang::String& path)
{
    // Only a thumbnail that loads replaces the image; otherwise ThumbNormal keeps the image it
    // had.
    if (ResourceProxy::Instance()->ReloadLoadSpriteFromDocs(path))
        _thumbNormal.SetImage(path, false);
}

void LevelSelectorButton::ShowParts(const PartsShown& parts)
{
    _thumbEmpty.SetVisible(parts.thumbEmpty);
    _thumbNormal.SetVisible(parts.thumbNormal);
    _thumbSmall.SetVisible(parts.thumbSmall);
    _frameEmpty.SetVisible(parts.frameEmpty);
    _frameNormal.SetVisible(parts.frameNormal);
    _frameSmall.SetVisible(parts.frameSmall);
    // KEEP leaves the stars, and below it the trash can, as they were.
    if (parts.stars != KEEP)
    {
        for (int i = 0; i < 3; ++i)
            GetStar(i).SetVisible(parts.stars == SHOW);
    }
    _labelNumber.SetVisible(parts.number);
    _labelName.SetVisible(parts.name);
    if (parts.trash != KEEP)
        _trash.SetVisible(parts.trash == SHOW);
}

void LevelSelectorButton::SetNameLimits(int letters, int rows)
{
    _labelName.SetMaxLetters(letters);
    _labelName.SetMaxRows(rows);
}

lang::String LevelSelectorButton::ThumbnailFileName(const gw::LocationInfo& info, int levelIndex)
{
    return lang::Format("{0}_{1}{2}", info.levels[levelIndex],
                        ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail), ".jpg")
        .format();
}

bool LevelSelectorButton::Setup(ButtonType type, int levelIndex, const gw::LocationState& state,
                                const gw::LocationInfo& info)
{
    _buttonType = type;
    _levelIndex = levelIndex;
    // Any pulse left from the tile's previous content is cancelled first; the chapter case starts
    // a new one where it applies.
    StopPulse();
    const bool levelType = type == TYPE_CHAPTER_LEVEL || type == TYPE_DOWNLOADED_LEVEL || type == TYPE_OWN_LEVEL;
    // Callers set up level tiles for entries of their list only.
    ZO_ASSERT(!levelType || (levelIndex >= 0 && levelIndex < info.count && levelIndex < gw::LocationInfo::MaxLevels));
    const float C = PartScale();
    bool setUp = true;

    // Visibility by type: thumbnails empty, normal, small; frames empty,
    // normal, small; stars; number; name; trash can.
    switch (type)
    {
    case TYPE_EMPTY:
        SetNameLimits(-1, -1);
        // Hides every part and releases the held thumbnail.
        ShowParts({false, false, false, false, false, false, HIDE, false, false, HIDE});
        ReleaseThumbImage();
        break;

    case TYPE_CHAPTER_LEVEL:
    {
        ShowFrame(_frameNormal, _framePattern, FrameNumbers[levelIndex]);
        PlacePanel(_thumbNormal, 0.0272f * C);
        const int stars = gw::LocationStateUtils::GetLevelStarCount(state, levelIndex);
        const int status = state.levels[levelIndex].status;
        const lang::String title = gw::LevelInfoUtils::LoadLevelTitle(levelIndex, info, true);
        SetNameLimits(-1, -1);
        _labelNumber.SetScale(C);
        // A locked level shows "?" and the empty thumbnail with no name. Otherwise the number is
        // one-based (index 0 shows "1") and the title fills the name.
        const bool locked = status == gw::LevelStatus::Locked;
        if (locked)
            _labelNumber.SetNonLocalizedText("?");
        else
        {
            _labelNumber.SetNonLocalizedText(lang::Format("{0}", levelIndex + 1).format());
            _labelName.SetText(title, lang::String());
        }
        // Pivoting at the label's centre makes the pulse scale it in place.
        _labelNumber.SetPivot(_labelNumber.GetCenter());
        _pulseGrowsNext = true;
        ShowParts({locked, !locked, false, false, true, false, KEEP, true, !locked, HIDE});
        // The stars were left as KEEP above because ShowStars sets both their images and their
        // visibility; they show only from Done on.
        ShowStars(stars, status >= gw::LevelStatus::Done);
        UpdateViewAnchors(true, false);
        // Only an open level that was never played pulses.
        if (status == gw::LevelStatus::Open && !gw::LocationStateUtils::IsLevelPlayed(state, levelIndex))
        {
            if (_pulseAnimation == 0)
                AnimateButton();
        }
        else
            StopPulse();
        return true;
    }

    case TYPE_DOWNLOADED_LEVEL:
    {
        ShowFrame(_frameNormal, _framePattern, FrameNumbers[levelIndex]);
        PlacePanel(_thumbNormal, 0.0272f * C);
        SetNameLimits(20, 2);
        _labelName.SetNonLocalizedText(gw::LevelInfoUtils::LoadLevelTitle(levelIndex, info, false));
        // The thumbnail is looked up under the downloaded files folder.
        TryDocsThumbnail(gw::SerializationUtils::AllocDownloadedFilePath(ThumbnailFileName(info, levelIndex)));
        // The trash can is KEEP, so a choice made through SetTrashCanVisible survives setting the
        // tile up again.
        ShowParts({false, true, false, false, true, false, KEEP, false, true, KEEP});
        const int stars = gw::LocationStateUtils::GetLevelStarCount(state, levelIndex);
        ShowStars(stars, stars >= 1);
        break;
    }

    case TYPE_OWN_LEVEL:
    {
        const lang::String title = gw::LevelInfoUtils::LoadLevelTitle(levelIndex, info, false);
        // An empty title turns the tile into an empty one and makes Setup return false; no part's
        // visibility is changed.
        if (title.size() == 0)
        {
            _levelIndex = -1;
            _buttonType = TYPE_EMPTY;
            setUp = false;
            break;
        }
        // Own levels and solutions draw a random variant instead of the table's.
        ShowFrame(_frameNormal, _framePattern, GetFrameId());
        PlacePanel(_thumbNormal, 0.0272f * C);
        SetNameLimits(20, 2);
        _labelName.SetNonLocalizedText(title);
        TryDocsThumbnail(gw::SerializationUtils::AllocSandboxFilePath(ThumbnailFileName(info, levelIndex)));
        ShowParts({false, true, false, false, true, false, HIDE, false, true, KEEP});
        break;
    }

    case TYPE_SOLUTION:
        ShowFrame(_frameNormal, _framePattern, GetFrameId());
        // The band here is not multiplied by PartScale, unlike in the level types.
        PlacePanel(_thumbNormal, 0.0544f);
        SetNameLimits(20, 2);
        ShowParts({false, true, false, false, true, false, SHOW, false, true, HIDE});
        break;

    case TYPE_SMALL_SOLUTION:
        // Small solutions use the "ImageResults" pattern, variants 1 to 3 and the small thumbnail.
        ShowFrame(_frameSmall, _smallFramePattern, GetFrameIdSmall());
        PlacePanel(_thumbSmall, 0.0272f);
        SetNameLimits(20, 2);
        ShowParts({false, false, true, false, false, true, SHOW, false, true, HIDE});
        break;

    case TYPE_ADD:
        // Only the empty frame shows, and the panel is placed around it.
        PlacePanel(_frameEmpty, 0.0272f);
        SetNameLimits(-1, -1);
        ShowParts({false, false, false, true, false, false, HIDE, false, false, HIDE});
        _frameEmpty.SetPivot(_frameEmpty.GetCenter());
        ReleaseThumbImage();
        break;
    }
    UpdateViewAnchors(true, false);
    return setUp;
}

void LevelSelectorButton::SetThumbImage(const lang::String& name)
{
    // Empty and add tiles hold no thumbnail, so the call does nothing for them.
    if (_buttonType == TYPE_EMPTY || _buttonType == TYPE_ADD)
        return;
    // The previous sprite is released before the name is replaced, so only one sprite is held at a
    // time.
    ReleaseThumbImage();
    _thumbName = name;
    game::Sprite* sprite = nullptr;
    if (name.size() > 0)
    {
        ResourceProxy* proxy = ResourceProxy::Instance();
        // Chapter levels read from the level thumbnail set; every other type reads from the
        // application data.
        sprite = _buttonType == TYPE_CHAPTER_LEVEL ? proxy->ReloadLoadSpriteFromLevelThumbs(name)
                                                   : proxy->ReloadLoadSpriteFromDocs(name);
        if (!sprite)
            lang::Debug::printf("Missing thumbnail: %s\n", name.c_str());
    }
    if (!sprite)
        _thumbName = _buttonType == TYPE_SMALL_SOLUTION ? DefaultThumbnailSmall : DefaultThumbnail;
    ImageView& shown = _buttonType == TYPE_SMALL_SOLUTION ? _thumbSmall : _thumbNormal;
    // Only the view for the tile's type shows an image; the other one is cleared.
    ImageView& cleared = _buttonType == TYPE_SMALL_SOLUTION ? _thumbNormal : _thumbSmall;
    cleared.SetImage("", false);
    shown.SetImage(_thumbName, false);
    shown.SetDrawMode(IMAGE_VIEW_DRAW_MODE_FIT);
    shown.SetPivot(shown.GetCenter());
}

void LevelSelectorButton::ReleaseThumbImage()
{
    _thumbNormal.SetImage("", false);
    _thumbSmall.SetImage("", false);
    _thumbSmall.SetDrawMode(IMAGE_VIEW_DRAW_MODE_FIT);
    // An empty name means nothing is held, so nothing is released.
    if (_thumbName.size() == 0)
        return;
    if (_thumbName != DefaultThumbnail && _thumbName != DefaultThumbnailSmall)
        lang::Debug::printf("Releasing thumb %s\n", _thumbName.c_str());
    ResourceProxy::Instance()->ReleaseSprite(_thumbName);
    // Clearing the name keeps a second call from releasing the same sprite again.
    _thumbName = lang::String();
}

void LevelSelectorButton::SetStarCount(int count)
{
    // Changes only the images; visibility stays as Setup left it.
    SetStarImages(count);
    UpdateViewAnchors(true, false);
}

void LevelSelectorButton::SetTitle(const lang::String& title)
{
    _labelName.SetNonLocalizedText(title);
}

void LevelSelectorButton::SetTrashCanVisible(bool visible)
{
    // Any other type keeps the trash can hidden, whatever is asked.
    _trash.SetVisible(visible && (_buttonType == TYPE_DOWNLOADED_LEVEL || _buttonType == TYPE_OWN_LEVEL));
}

void LevelSelectorButton::AnimateButton()
{
    // Starts from the number label's current parameters and alternates two steps. With
    // _pulseGrowsNext set, it animates to PartScale() at once with ease-out; otherwise it animates
    // to 1.1 times that after 0.75 seconds with ease-in. Each step lasts 0.25 seconds and runs
    // once, and AnimationFinished chains the next.
    AnimationParameters target = Animator::Capture(_labelNumber);
    if (_pulseGrowsNext)
    {
        target.scale = PartScale();
        target.delay = 0.0f;
        target.easing = Interpolator::EASING_EASE_OUT;
    }
    else
    {
        target.scale = 1.1f * PartScale();
        target.delay = 0.75f;
        target.easing = Interpolator::EASING_EASE_IN;
    }
    target.duration = 0.25f;
    target.repeat = 1;
    _pulseAnimation = Animator::Instance()->Animate(&_labelNumber, target, this);
    _pulseGrowsNext = !_pulseGrowsNext;
}

void LevelSelectorButton::AnimationFinished(int id)
{
    // A finished pulse step starts the next one. Identifier 0 never matches, and every other
    // animation, such as a zoom, goes to Button.
    if (id != 0 && id == _pulseAnimation)
        AnimateButton();
    else
        Button::AnimationFinished(id);
}

void LevelSelectorButton::Zoom(int32_t& zoom, float target, float duration)
{
    // The list is rebuilt on each call, so the animator receives the panel, the frames, the
    // thumbnails and the number label.
    _zoomViews.clear();
    for (View* part : {static_cast<View*>(&_panel), static_cast<View*>(&_frameEmpty),
                       static_cast<View*>(&_frameNormal), static_cast<View*>(&_frameSmall),
                       static_cast<View*>(&_thumbEmpty), static_cast<View*>(&_thumbNormal),
                       static_cast<View*>(&_thumbSmall), static_cast<View*>(&_labelNumber)})
        _zoomViews.add(part);
    AnimationParameters offsets;
    // The scale value is the target minus the panel's current scale, plus the tile's own scale
    // beyond 1. For example, a panel at 0.89, a tile at 1.0 and a target of 1.0235 give 0.1335.
    offsets.scale = target - _panel.GetScale() + (GetScale() - 1.0f);
    offsets.easing = Interpolator::EASING_CUBIC;
    offsets.duration = duration;
    offsets.repeat = 1;
    // The animation's identifier is written into the caller's zoom field.
    zoom = Animator::Instance()->Animate(_zoomViews, offsets, this);
}

void LevelSelectorButton::ZoomOut()
{
    // Does nothing while a press zoom identifier is already stored.
    if (_pressZoom != 0)
        return;
    Zoom(_pressZoom, Widescreen() ? 1.0235f : 1.15f, 0.1f);
}

void LevelSelectorButton::ZoomIn()
{
    // Likewise, does nothing while a release zoom identifier is stored.
    if (_releaseZoom != 0)
        return;
    Zoom(_releaseZoom, Widescreen() ? 0.89f : 1.0f, 0.05f);
}

} // namespace UI
