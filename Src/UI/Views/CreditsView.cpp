/*
 * Runs the credits screen: a back button slides in from above, and a vertically scrolling panel
 * holds fixed header items, a label for each section key the layout defines, and a footer. After
 * the show slide the panel scrolls by itself and wraps around at both ends. The end of the hide
 * slide resets the panel and pops the parent scene. The EULA and privacy buttons go through
 * MenuLinks with an optional link dialog.
 */
#include "Views/CreditsView.h"

#include "Views/MenuLinks.h"
#include "Views/ViewSlide.h"
#include "WDResourceProxy.h"
#include "WDScene.h"
#include "WDSceneManager.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <lang/Format.h>
#include <lang/assert.h>

namespace UI
{

namespace
{

/** Seconds of the back button's slide. */
const float kBackSlideSeconds = 0.3f;
/** The panel's automatic speed: this share of the screen height per second. */
const float kScrollShare = 0.065f;

} // namespace

const char* const CreditsView::SectionKeys[29] = {
    "Credits",        "ExecutiveProducers", "ProjectManager",  "Producers",       "LeadProgrammers",
    "Programmers",    "LeadArtists",        "Artists",         "LevelDesigners",  "GameDesigners",
    "QAManagers",     "QACoordinators",     "QALead",          "QATeam",          "FunctionalityQA",
    "HeadOfQA",       "OPManager",          "QAProjectLead",   "FunctionalityQATech", "MarketingAndPR",
    "MusicAndSound",  "Sound",              "AdditionalSound", "OperationsManager", "PostProductionLead",
    "Operations",     "Pembys",             "PhysicsPoweredBy", "PlatformPort"};

CreditsView::CreditsView() : _scrollStart(0), _hideAnimation(0), _showAnimation(0), _autoScroll(false)
{
    // The 29 keys are copied once, and Init searches for them in the panel layout.
    for (const char* key : SectionKeys)
        _sectionKeys.add(key);
}

CreditsView::~CreditsView()
{
    // Pending slides are cancelled so the animator never reports a finish to a destroyed view.
    if (Animator* animator = Animator::ExistingInstance())
    {
        animator->CancelAnimation(_hideAnimation);
        animator->CancelAnimation(_showAnimation);
    }
}

void CreditsView::Init(const UIRect& frame)
{
    View::Init(frame);
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("CreditsScene", "CreditsView");
    ZO_ASSERT(layout != NULL);

    _background.SetViewName("Background");
    _background.Init(layout);
    _buttonBack.SetViewName("ButtonBack");
    _buttonBack.Init(layout->GetValueDictionaryAtPath("ButtonBack"));
    _buttonBack.SetDelegate(this);
    _panelScroll.SetViewName("PanelScroll");
    _panelScroll.Init(layout->GetValueDictionaryAtPath("PanelScroll"));

    Containers::DataDictionary* panel = layout->GetValueDictionaryAtPath("PanelScroll");
    struct Entry
    {
        View* view;
        const char* name;
        bool button;
    };
    const Entry fixed[] = {{&_imageHeader, "ImageHeader", false},
                           {&_labelTitle, "LabelTitle", false},
                           {&_labelVersion, "LabelVersion", false},
                           {&_labelCopyright, "LabelCopyright", false},
                           {&_buttonPrivacyPolicy, "ButtonPrivacyPolicy", true},
                           {&_buttonEula, "ButtonEula", true},
                           {&_imageSubHeader, "ImageSubHeader", false}};
    for (const Entry& e : fixed)
    {
        e.view->SetViewName(e.name);
        // Each fixed item must have its own entry in the "PanelScroll" dictionary.
        e.view->Init(panel->GetValueDictionaryAtPath(e.name));
        if (e.button)
            static_cast<Button*>(e.view)->SetDelegate(this);
        _panelScroll.AddSubview(*e.view);
    }

    // Each key can give up to two labels, "LabelTitle<key>" before "Label<key>", each only when
    // the panel defines it. A key with neither gives none.
    _sectionLabels.clear();
    for (int i = 0; i < _sectionKeys.size(); ++i)
    {
        for (const char* prefix : {"LabelTitle", "Label"})
        {
            const lang::String entry = lang::String(prefix) + _sectionKeys[i];
            if (!panel->ContainsKey(entry))
                continue;
            lang::Ptr<OutlineLabelView> label = new OutlineLabelView;
            _sectionLabels.add(label);
            label->SetViewName(entry);
            label->Init(panel->GetValueDictionaryAtPath(entry));
            _panelScroll.AddSubview(*label);
        }
    }

    _imageFooter.SetViewName("ImageFooter");
    _imageFooter.Init(panel->GetValueDictionaryAtPath("ImageFooter"));
    _panelScroll.AddSubview(_imageFooter);

    _panelScroll.SetInteraction(true);
    _panelScroll.SetHorizontalScrolling(false);
    _panelScroll.SetVerticalScrolling(true);
    _panelScroll.SetDelegate(this);

    _linkDialog.SetViewName("LinkDialog");
    _linkDialog.SetVisible(false);
    // The dialog is built and added only when the layout has it, and it starts invisible.
    const bool linkDialog = layout->ContainsKey("LinkDialog");
    if (linkDialog)
        _linkDialog.Init(layout->GetValueDictionaryAtPath("LinkDialog"));

    AddSubview(_background);
    AddSubview(_panelScroll);
    AddSubview(_buttonBack);
    if (linkDialog)
        AddSubview(_linkDialog);
    UpdateViewAnchors(true, true);

    // The layout rests the button above the screen; shown, it sits at its reflection about the top edge.
    _backHidden = _buttonBack.GetPosition();
    // Example: hidden at y = -80 with height 60 gives a shown y of -(-80 + 60) = 20.
    _backShown = UIPoint(_backHidden.x, -(_backHidden.y + _buttonBack.GetSize().height));

    _scrollStart = 5;
    const UIRect footer = _imageFooter.GetFrame();
    const UIPadding padding = _imageFooter.GetPadding();
    // The height is the footer's bottom plus its paddings plus 1.2 screen heights. With a
    // 1000-high screen, a footer at 3000 that is 200 high, and paddings of 10 and 10, this gives
    // 1200 + 3220 = 4420.
    _panelScroll.SetContentSize(
        UISize(_panelScroll.GetFrame().width, 1.2f * static_cast<float>(gw::GameParams::NativeScreenHeight) +
                                                  footer.y + footer.height + padding.top + padding.bottom));
    ResetOffset();
}

void CreditsView::ResetOffset()
{
    _panelScroll.SetContentOffset(UIPoint(0.0f, static_cast<float>(_scrollStart)), false);
}

void CreditsView::Update(float dt)
{
    View::Update(dt);
    if (!_autoScroll)
        return;
    const UIPoint offset = _panelScroll.GetContentOffset();
    const float start = static_cast<float>(_scrollStart);
    // The wrap range runs from _scrollStart (5) up to the last full-frame offset minus that same
    // margin.
    const float end = _panelScroll.GetContentSize().height - _panelScroll.GetFrame().height - start;
    float y = offset.y;
    // An offset outside the range, whether reached by scrolling or by a drag, jumps to the
    // opposite end on the next Update.
    if (y < start)
        y = end;
    else if (y > end)
        y = start;
    else
        y += dt * kScrollShare * static_cast<float>(gw::GameParams::NativeScreenHeight);
    _panelScroll.SetContentOffset(UIPoint(offset.x, y), false);
}

int CreditsView::SlideBackButton(const UIPoint& to)
{
    // The returned id is what AnimationFinished matches against.
    return Animator::Instance()->Animate(&_buttonBack, SlideParameters(_buttonBack, to, kBackSlideSeconds), this);
}

void CreditsView::Show(bool animated)
{
    SetVisible(true);
    if (animated)
    {
        // Touches wait for the button: a tap during the slide does nothing.
        SetInteraction(false);
        _showAnimation = SlideBackButton(_backShown);
        return;
    }
    // This path does not start the automatic scrolling, which only the end of the show slide turns
    // on.
    SetInteraction(true);
    _buttonBack.SetPosition(_backShown);
}

void CreditsView::Hide(bool animated)
{
    // Interaction goes off before the slide, so presses during it are ignored.
    SetInteraction(false);
    if (animated)
    {
        _hideAnimation = SlideBackButton(_backHidden);
        return;
    }
    // This path neither pops the scene nor resets the panel; only the end of the animated hide
    // does that.
    _buttonBack.SetPosition(_backHidden);
    SetVisible(false);
}

void CreditsView::AnimationFinished(int id)
{
    // Finished ids are reset to 0, so a 0 would otherwise match a cleared field.
    if (id == 0)
        return;
    if (id == _hideAnimation)
    {
        _hideAnimation = 0;
        SetVisible(false);
        _autoScroll = false;
        ResetOffset();
        // The scroll stops and the panel returns to its start before the pop, so the next show
        // begins from the top.
        SceneManager::Instance()->PopScene(GetParentScene());
    }
    else if (id == _showAnimation)
    {
        _showAnimation = 0;
        SetInteraction(true);
        _autoScroll = true;
    }
}

void CreditsView::ButtonPressed(int id)
{
    if (id == _buttonBack.GetID())
        Hide(true);
    else if (id == _buttonEula.GetID())
        MenuLinks::OpenOrTell(MenuLinks::LicenceAddress("eula"), _linkDialog, _linkHandoff);
    else if (id == _buttonPrivacyPolicy.GetID())
        MenuLinks::OpenOrTell(MenuLinks::LicenceAddress("privacypolicy"), _linkDialog, _linkHandoff);
    else
        ZO_ASSERT(false);
}

} // namespace UI
