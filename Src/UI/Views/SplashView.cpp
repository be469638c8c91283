#include "Views/SplashView.h"

#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <lang/assert.h>

namespace UI
{

namespace
{

/** Seconds of the legal page. */
const float kLegalPageSeconds = 2.0f;

} // namespace

SplashView::SplashView() : _elapsed(0.0f) {}

SplashView::~SplashView() = default;

void SplashView::Init(const UIRect& frame)
{
    View::Init(frame);
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("SplashScene", "SplashView");
    ZO_ASSERT(layout != NULL);

    Containers::DataDictionary* page0 = layout->GetValueDictionaryAtPath("Page0");
    _page0.SetViewName("Page0");
    _page0.Init(page0);
    _legalText.SetViewName("ImageLegalText");
    _legalText.Init(page0->GetValueDictionaryAtPath("ImageLegalText"));
    _legalText.SetInteraction(false);
    _page0.AddSubview(_legalText);
    _page0.SetDelegate(this);
    _page0.SetSilent(true);
    _page0.SetAnimateOnlyBackground(true);

    _page1.SetViewName("Page1");
    _page1.Init(layout->GetValueDictionaryAtPath("Page1"));
    _loadingText.SetViewName("LoadingText");
    _loadingText.Init(layout->GetValueDictionaryAtPath("Page1/LabelLoading"));

    AddSubview(_page0);
    AddSubview(_page1);
    AddSubview(_loadingText);
    UpdateViewAnchors(true, true);

    CoverScreen();
}

void SplashView::CoverScreen()
{
    // The legal page covers the screen whatever its shape, as the loading
    // page's picture does: its picture is stretched to the screen (the
    // button fits its picture to the picture's own size whenever it
    // refreshes), and a tap anywhere on it is the page's.
    const UIRect screen(0.0f, 0.0f, static_cast<float>(gw::GameParams::NativeScreenWidth),
                        static_cast<float>(gw::GameParams::NativeScreenHeight));
    _page0.SetFrame(screen);
    _page0.GetBackgroundView().SetFrame(screen);
}

void SplashView::Update(float dt)
{
    View::Update(dt);
    CoverScreen();
    _elapsed += dt;
    if (_elapsed >= kLegalPageSeconds)
    {
        _page0.SetVisible(false);
        _page1.SetVisible(true);
        _loadingText.SetVisible(true);
    }
}

void SplashView::Show(bool)
{
    _page0.SetVisible(true);
    _page1.SetVisible(false);
    _loadingText.SetVisible(false);
    _elapsed = 0.0f;
}

void SplashView::Hide(bool)
{
    _page0.SetVisible(false);
    _page1.SetVisible(false);
    _loadingText.SetVisible(false);
}

void SplashView::ButtonPressed(int id)
{
    if (id == _page0.GetID())
        _elapsed = kLegalPageSeconds;
}

} // namespace UI
