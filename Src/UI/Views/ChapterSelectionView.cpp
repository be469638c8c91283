/*
 * Runs the chapter selection screen: a horizontal strip of book buttons (the built-in chapters,
 * then the featured, downloaded and own-level books), with page dots, star counters and an info
 * text for the list books. Init rebuilds everything from the layout and the saved progress, and it
 * may run again after the menus are released. Show and Hide slide the strip and the total-stars
 * panel in and out over 0.3 s; touches come back only when the strip's show slide ends or a scroll
 * settles. Refresh runs from Update whenever Show, a page change or a featured download callback
 * sets _needsRefresh. A tap on an open book loads that chapter or list and pushes the matching
 * scene.
 */
#include "Views/ChapterSelectionView.h"

#include "Scenes/ComicScene.h"
#include "Scenes/LevelSelectionScene.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Sharing/SharingManager.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/ChapterNames.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>

#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>

namespace UI
{

namespace
{

// The level list is looked up by name on each call; the result is null when no such scene is
// registered or when the scene is of another type.
LevelSelectionScene* LevelList()
{
    return dynamic_cast<LevelSelectionScene*>(SceneManager::Instance()->GetScene("LevelSelectionScene"));
}

void PurgeLevelListThumbs()
{
    // The level list frees its thumbnails before another list or the previous screen takes over.
    if (LevelSelectionScene* list = LevelList())
        list->PurgeThumbs();
}

} // namespace

// _needsRefresh starts true so that the first Update fills the labels. _centreOnChapter starts
// true so that the first Show jumps to the first chapter that still has stars to win.
ChapterSelectionView::ChapterSelectionView()
    : _needsRefresh(true), _stripShowAnimation(0), _stripHideAnimation(0), _starsPanelAnimation(0),
      _centreOnChapter(true), _featuredDownloadRunning(false)
{
}

ChapterSelectionView::~ChapterSelectionView()
{
    // The manager outlives the screens: no callback may reach a view that is gone.
    SharingManager::Instance()->RemoveDelegate(this, SharingManager::DownloadDelegates);
    if (Animator* animator = Animator::ExistingInstance())
    {
        // An id of 0 means no slide is running in that slot, so it is skipped.
        for (int32_t id : {_stripShowAnimation, _stripHideAnimation, _starsPanelAnimation})
            if (id != 0)
                animator->CancelAnimation(id);
    }
}

void ChapterSelectionView::ReloadProgress()
{
    gw::GameState& state = AppGameState();
    const int profile = state.settings.activeProfile;
    // Read into a copy: a refused file must not cost the player the stars
    // the game state holds, which then replace the file.
    gw::GameProgress read;
    // After a successful read, the copy replaces the progress in memory. After a failed read, the
    // progress held in memory is written back through SaveProgressOrLog.
    if (gw::SerializationUtils::Load(read, gw::AppConfig::GameProgressFile, profile))
    {
        state.progress = read;
        return;
    }
    SaveProgressOrLog(state);
}

void ChapterSelectionView::Init(const UIRect& frame)
{
    View::Init(frame);
    // Ignored when the view is listed already (built again after a release of the menus).
    SharingManager::Instance()->AddDelegate(this, SharingManager::DownloadDelegates);
    SetViewName(GetName());
    // Built again after every release of the menus: the books of the last
    // build leave the strip before they are replaced.
    for (lang::Ptr<Button>& book : _books)
    {
        if (book)
            _strip.RemoveSubview(*book);
    }
    ReloadProgress();

    Containers::DataDictionary* layout =
        ResourceProxy::Instance()->GetSettings("ChapterSelectionScene", "ChapterSelectionView");
    ZO_ASSERT(layout != nullptr);
    _background.Init(layout);
    _background.SetViewName("Background");
    // The three info texts are read as keys CustomChapterInfo0 to CustomChapterInfo2, and Refresh
    // picks one of them for each list page.
    for (int i = 0; i < 3; ++i)
        _infoKeys[i] = layout->GetValueString(lang::Format("CustomChapterInfo{0}", i).format());

    _backButton.Init(RequiredEntry(layout, "ButtonBack"));
    _backButton.SetViewName("ButtonBack");
    _backButton.SetDelegate(this);

    Containers::DataDictionary* panel = RequiredEntry(layout, "PanelRight");
    _strip.Init(panel);
    _strip.SetViewName("PanelRight");
    _strip.SetDelegate(this);
    // The book slot values in the layout are percentages of the native screen: BookWidth 10 on a
    // screen 1000 wide gives L = 100.
    const float W = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
    const float L = panel->GetValueFloat("BookWidth") * W * 0.01f;
    const float M = panel->GetValueFloat("BookHeight") * H * 0.01f;
    const float X = panel->GetValueFloat("BookX") * W * 0.01f;
    const float Y = panel->GetValueFloat("BookY") * H * 0.01f;
    const lang::String imagePattern = panel->GetValueString("ChapterImageName");
    const lang::String lockImage = panel->GetValueString("ChapterImageLock");
    // A positive widescreen asset scaling shrinks the books to 85% and raises them by 5% of the
    // slot height.
    const bool widescreen = gw::DeviceParams::AssetScalingForWidescreen > 0.0f;

    for (int i = 0; i < BookCount; ++i)
    {
        const lang::String image = lang::Format(imagePattern, gw::ChapterNames[i]).format();
        lang::Ptr<Button> book = new Button;
        book->Init(UIPoint(0, 0));
        book->SetViewName(lang::Format("Button_{0}", i).format());
        book->SetImageForState(image, Button::BUTTON_STATE_NORMAL, true);
        book->SetImageForState(image, Button::BUTTON_STATE_DISABLED, true);
        book->ResizeFrameToImage(Button::BUTTON_STATE_NORMAL, true);
        const float w = book->GetFrame().width;
        const float h = book->GetFrame().height;
        // Book i is centred in slot i plus half a slot. With X = 0, L = 100 and a book 60 wide,
        // book 0 sits at 50 + 20 = 70 and book 1 at 150 + 20 = 170.
        const float x = X + (static_cast<float>(i) + 0.5f) * L + (L - w) * 0.5f;
        if (widescreen)
        {
            book->SetScale(0.85f);
            book->SetPosition(UIPoint(x, Y - 0.05f * M + (M - h) * 0.5f));
        }
        else
            book->SetPosition(UIPoint(x, Y + (M - h) * 0.5f));
        book->SetDelegate(this);
        book->SetChangeAlpha(false);
        // Every book starts disabled with the lock overlay, and Refresh enables the books the
        // progress opens.
        book->SetState(Button::BUTTON_STATE_DISABLED);
        book->SetOverlayForState(lockImage, Button::BUTTON_STATE_DISABLED, UIPoint(4, 0));
        _books[i] = book;
        _strip.AddSubview(*book);
    }
    // Seven and a half slots make seven whole pages, but with the books a
    // half slot in from the left the content would end at the middle of the
    // last book, and the strip finds taps only on its content: the content
    // reaches at least to the last book's right edge. That stays short of
    // an eighth page as long as the books are narrower than their slots.
    const UIRect last = _books[BookCount - 1]->GetFrame();
    // Example: L = 100 gives 750, and a last book at x = 770 that is 60 wide ends at 830, so the
    // content is 830 wide.
    _strip.SetContentSize(UISize(std::max(7.5f * L, last.x + last.width), _strip.GetFrame().height));
    _strip.SetPageSize(UISize(L, M));
    _strip.SetPageControlAreaLength(0.5f * L);
    _strip.setScrollingByTap(true);

    _pages.Init(RequiredEntry(layout, "ChapterPages"));
    _pages.SetViewName("ChapterPages");
    // The page dots mirror the strip with one dot per book and take no touches themselves.
    _pages.SetPageCount(BookCount);
    _pages.SetInteraction(false);

    Containers::DataDictionary* totalStars = RequiredEntry(layout, "ImageTotalStars");
    _imageTotalStars.Init(totalStars);
    _imageTotalStars.SetViewName("ImageTotalStars");
    _labelTotalStars.Init(RequiredEntry(totalStars, "LabelTotalStars"));
    _labelTotalStars.SetViewName("LabelTotalStars");
    _imageTotalStars.AddSubview(_labelTotalStars);
    _imageTotalStars.SetInteraction(false);

    _labelChapterStars.Init(RequiredEntry(layout, "LabelChapterStars"));
    _labelChapterStars.SetViewName("LabelChapterStars");
    _imageChapterStars.Init(RequiredEntry(layout, "ImageChapterStars"));
    _imageChapterStars.SetViewName("ImageChapterStars");
    _imageChapterStars.SetInteraction(false);
    _labelInfoText.Init(RequiredEntry(layout, "LabelInfoText"));
    _labelInfoText.SetViewName("LabelInfoText");

    // The badge overlaps the top right corner of the featured book.
    Button& featured = *_books[FeaturedBook];
    _badge = new ImageView;
    _badge->Init(UIRect());
    _badge->SetViewName("BadgeNewLevels");
    _badge->SetImage("BUTTON_LEVELAD", false);
    _badge->ResizeFrameToImage(true, true);
    _badge->SetInteraction(false);
    const UIPoint c = featured.GetCenter();
    const float s = featured.GetScale();
    const UISize badge = _badge->GetSize();
    // The offsets come from the book's scaled half size, so the badge follows the 0.85 widescreen
    // scale.
    _badge->SetPosition(UIPoint(c.x + 0.5f * featured.GetFrame().width * s - 0.68f * badge.width,
                                c.y - 0.5f * featured.GetFrame().height * s - 0.32f * badge.height));
    _badge->SetVisible(false);
    featured.AddSubview(*_badge);

    AddSubview(_background);
    AddSubview(_pages);
    AddSubview(_strip);
    AddSubview(_labelChapterStars);
    AddSubview(_imageChapterStars);
    AddSubview(_labelInfoText);
    AddSubview(_imageTotalStars);
    AddSubview(_backButton);
    UpdateViewAnchors(true, true);

    // The rest positions are where the layout placed the panel and the strip. The stars panel is
    // shown mirrored across the screen's bottom edge: with H = 768, a panel at y = 800 that is 60
    // high moves to y = 676. The strip is shown one screen width to the left.
    const UIRect stars = _imageTotalStars.GetFrame();
    _starsPanelRestPosition = UIPoint(stars.x, stars.y);
    _starsPanelShownPosition = UIPoint(stars.x, 2.0f * H - stars.y - stars.height);
    const UIRect strip = _strip.GetFrame();
    _stripRestPosition = UIPoint(strip.x, strip.y);
    _stripShownPosition = UIPoint(strip.x - W, strip.y);
}

void ChapterSelectionView::Update(float dt)
{
    View::Update(dt);
    // Refresh runs at most once per Update, however many times it was requested.
    if (_needsRefresh)
        Refresh();
}

bool ChapterSelectionView::IsBookOpen(int book) const
{
    const gw::GameProgress& progress = AppGameState().progress;
    switch (book)
    {
    case FeaturedBook:
        return progress.featuredLevels.unlocked;
    case DownloadedBook:
        return progress.downloadedLevels.unlocked;
    case OwnLevelsBook:
        return progress.ownLevels.unlocked;
    default:
        // Any other index counts as a chapter only within the built-in range; outside it, the book
        // is closed.
        return book >= 0 && book < gw::BuiltInChapterCount && progress.chapters[book].unlocked;
    }
}

void ChapterSelectionView::Refresh()
{
    _needsRefresh = false;
    gw::GameState& state = AppGameState();
    // New unlocks are computed first, so a book opened by the latest progress is enabled in this
    // same refresh. Here books only go from disabled to normal, never back.
    gw::GameProgressUtils::CheckForNewLocationUnlocks(state.progress);
    for (int i = 0; i < BookCount; ++i)
    {
        if (IsBookOpen(i) && _books[i]->GetState() == Button::BUTTON_STATE_DISABLED)
            _books[i]->SetState(Button::BUTTON_STATE_NORMAL);
    }

    const int page = _strip.GetActivePage();
    if (page >= 0 && page < gw::BuiltInChapterCount)
    {
        _imageChapterStars.SetVisible(true);
        _labelChapterStars.SetVisible(true);
        _labelInfoText.SetVisible(false);
        // The game state's location info is overwritten with the chapter on the page, which
        // supplies the maximum for the "stars/max" text.
        gw::LocationInfoUtils::Load(state.locationInfo, page);
        _labelChapterStars.SetNonLocalizedText(
            lang::Format("{0}/{1}", state.progress.chapters[page].stars,
                         gw::LocationInfoUtils::GetMaxStarCount(state.locationInfo))
                .format());
        _labelChapterStars.UpdateViewAnchors(true, false);
        _imageChapterStars.UpdateViewAnchors(true, false);
    }
    else
    {
        _imageChapterStars.SetVisible(false);
        _labelChapterStars.SetVisible(false);
        _labelInfoText.SetVisible(true);
        const int info = page - gw::BuiltInChapterCount;
        // A list page maps to info key page - BuiltInChapterCount, and any result outside 0 to 2
        // falls back to key 0.
        _labelInfoText.SetText(_infoKeys[info >= 0 && info < 3 ? info : 0], lang::String());
        _labelInfoText.UpdateViewAnchors(true, false);
    }
    _labelTotalStars.SetNonLocalizedText(
        lang::Format("{0}", gw::GameProgressUtils::GetCollectedStarCount(state.progress)).format());

    // The page dot and the badge on the featured book are set from the same value, so they always
    // agree.
    const bool newLevels = NewFeaturedLevelsAvailable();
    _pages.SetNewContentIndicator(FeaturedBook, newLevels);
    _badge->SetVisible(newLevels);
}

bool ChapterSelectionView::NewFeaturedLevelsAvailable()
{
    gw::LocationInfo featured;
    gw::LocationInfoUtils::LoadFromDocs(featured, gw::AppConfig::FeaturedDir);
    featured.index = -1;
    gw::LocationState progress;
    gw::LocationStateUtils::Load(progress, featured, AppGameState().settings.activeProfile);
    // The location index is set to -1 before the state load, the same index that OpenBook gives
    // the featured list. The result is true when at least 8 featured levels are stored and the
    // list has not been visited, or when a featured download is running.
    return (featured.count >= 8 && !progress.visited) || _featuredDownloadRunning;
}

void ChapterSelectionView::UpdateChapterPosition()
{
    gw::GameState& state = AppGameState();
    int page = 0;
    // The first chapter whose stars fall short of its maximum is chosen; when every chapter is
    // full the strip goes to page 0. The last chapter tried is left in the location info.
    for (int chapter = 0; chapter < gw::BuiltInChapterCount; ++chapter)
    {
        gw::LocationInfoUtils::Load(state.locationInfo, chapter);
        if (state.progress.chapters[chapter].stars < gw::LocationInfoUtils::GetMaxStarCount(state.locationInfo))
        {
            page = chapter;
            break;
        }
    }
    _strip.SetActivePage(page, false);
    _pages.SetActivePage(page);
}

void ChapterSelectionView::ScrollToPage(int page)
{
    _strip.SetActivePage(page, false);
    _pages.SetActivePage(page);
    // An explicit scroll stops the next Show from recentring on a chapter.
    _centreOnChapter = false;
}

void ChapterSelectionView::SetReturningFromGame(bool returning)
{
    // After a game, the next Show keeps the page the player left; otherwise it recentres.
    _centreOnChapter = !returning;
}

void ChapterSelectionView::FeaturedLevelDownloadCompleted(const DownloadOperation*)
{
    bool running = false;
    // The compare-exchange asks for a refresh only on a real change: the first level download sets
    // the flag to running, and later ones find it already true.
    if (_featuredDownloadRunning.compare_exchange_strong(running, true))
        _needsRefresh = true;
}

void ChapterSelectionView::FeaturedLevelsPackDownloadCompleted(const DownloadOperation*)
{
    // The end of the pack, whether it succeeded or failed, clears the flag, and a refresh is
    // requested only if the flag was set.
    bool running = true;
    if (_featuredDownloadRunning.compare_exchange_strong(running, false))
        _needsRefresh = true;
}

void ChapterSelectionView::FeaturedLevelsPackDownloadFailed(const DownloadOperation* operation)
{
    FeaturedLevelsPackDownloadCompleted(operation);
}

void ChapterSelectionView::FinishAnimation(int32_t& id)
{
    // The slot is cleared whether or not an animation ran, so the result of the next MoveTo can be
    // stored in it.
    const int32_t running = id;
    if (running != 0)
        Animator::Instance()->FinishAnimation(running);
    id = 0;
}

int32_t ChapterSelectionView::MoveTo(View& view, const UIPoint& position, AnimatorDelegate* delegate)
{
    // The view's captured parameters are the starting point, so only the frame position changes: a
    // linear 0.3 s move, played once and starting at once.
    AnimationParameters target = Animator::Capture(view);
    target.frame.x = position.x;
    target.frame.y = position.y;
    target.easing = Interpolator::EASING_LINEAR;
    target.delay = 0.0f;
    target.duration = 0.3f;
    target.repeat = 1;
    return Animator::Instance()->Animate(&view, target, delegate);
}

// Touches stay off until AnimationFinished hears that the strip's slide-in has ended.
void ChapterSelectionView::Show(bool)
{
    _strip.Show(false);
    SetInteraction(false);
    _needsRefresh = true;
    if (_centreOnChapter)
        UpdateChapterPosition();
    // Both strip slides are finished before a new one starts, so a Show during a running Hide
    // cannot leave two moves on the strip.
    FinishAnimation(_stripHideAnimation);
    FinishAnimation(_stripShowAnimation);
    // Setting the current page again, without animation, snaps the strip onto that page before the
    // slide.
    _strip.SetActivePage(_strip.GetActivePage(), false);
    _stripShowAnimation = MoveTo(_strip, _stripShownPosition, this);
    FinishAnimation(_starsPanelAnimation);
    // The stars panel's slide has no delegate, so only the strip's slide gives touches back.
    _starsPanelAnimation = MoveTo(_imageTotalStars, _starsPanelShownPosition, nullptr);
}

void ChapterSelectionView::Hide(bool)
{
    _strip.Hide(false);
    SetInteraction(false);
    FinishAnimation(_stripHideAnimation);
    FinishAnimation(_stripShowAnimation);
    FinishAnimation(_starsPanelAnimation);
    _stripHideAnimation = MoveTo(_strip, _stripRestPosition, this);
    // Hide leaves touches off, and they return only with the slide of the next Show.
    _starsPanelAnimation = MoveTo(_imageTotalStars, _starsPanelRestPosition, nullptr);
}

void ChapterSelectionView::AnimationFinished(int id)
{
    if (id == 0)
        return;
    // An id that matches neither slot, such as a slide already finished through FinishAnimation,
    // is ignored.
    if (id == _stripShowAnimation)
    {
        _stripShowAnimation = 0;
        SetInteraction(true);
    }
    else if (id == _stripHideAnimation)
        _stripHideAnimation = 0;
}

void ChapterSelectionView::ScrollViewMoved(int id)
{
    if (id != _strip.GetID())
        return;
    // A refresh is requested only when the page dots' SetActivePage returns true.
    if (_pages.SetActivePage(_strip.GetActivePage()))
        _needsRefresh = true;
}

void ChapterSelectionView::ScrollViewFinishedDecelerating(int)
{
    // Touches come back when the scroll settles, whatever page it lands on.
    SetInteraction(true);
}

int ChapterSelectionView::BookIndexOf(int id) const
{
    // Slots without a book are skipped, and an id that belongs to no book gives -1.
    for (int i = 0; i < BookCount; ++i)
        if (_books[i] && _books[i]->GetID() == id)
            return i;
    return -1;
}

void ChapterSelectionView::ButtonPressed(int id)
{
    if (id == _backButton.GetID())
    {
        // The level list's thumbnails are freed before this screen is popped.
        PurgeLevelListThumbs();
        SceneManager::Instance()->PopScene();
        return;
    }
    const int book = BookIndexOf(id);
    // Taps on closed books, or ids that are no book, do nothing.
    if (book < 0 || !IsBookOpen(book))
        return;
    OpenBook(book);
}

void ChapterSelectionView::OpenBook(int book)
{
    gw::GameState& state = AppGameState();
    SceneManager* manager = SceneManager::Instance();
    if (book < gw::BuiltInChapterCount)
    {
        gw::AnalyticsUtils::LogEvent(lang::Format("Choose Chapter {0}", book + 1).format());
        // The chapter's info and its state for the active profile are loaded before the level list
        // scene is pushed.
        gw::LocationInfoUtils::Load(state.locationInfo, book);
        gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
        manager->PushScene("LevelSelectionScene");
        // Index 0 is the first chapter, and its begin comic is requested only after the list has
        // been pushed.
        if (state.locationInfo.index == 0)
            showChapterComic(ChapterComicType::BEGIN_COMIC);
    }
    else
    {
        static const char* const events[] = {"Choose Featured Levels", "Choose World of Widgetrons",
                                             "Choose My Widgetrons"};
        static const char* const scenes[] = {"FeaturedLevelsScene", "ZorizOvIrozezorirScene", "MyWidgetronsScene"};
        // The list books map in order to featured, downloaded and own levels: book FeaturedBook +
        // 1 gives list 1, so it uses events[1] and scenes[1] and gets location index -2.
        const int list = book - FeaturedBook;
        PurgeLevelListThumbs();
        gw::AnalyticsUtils::LogEvent(events[list]);
        state.locationInfo.Reset();
        // The location info is cleared and given the negative index -1 - list, which no chapter
        // index can equal.
        state.locationInfo.index = -1 - list;
        manager->PushScene(scenes[list]);
    }
    // Every open path clears the level list's returning flag and stops the next Show from
    // recentring, so the player returns to this book's page.
    if (LevelSelectionScene* levels = LevelList())
        levels->SetReturningFromGame(false);
    _centreOnChapter = false;
}

} // namespace UI
