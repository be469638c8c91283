#include "WDToggleButton.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/assert.h>

namespace UI
{

namespace
{

/** A layout key and the image slots, by (checked ? 4 : 0) + state, that it sets. */
struct ToggleImageKey
{
    const char* key;
    int first;
    int second;
};

// Normal images also stand for disabled ones until a disabled key follows.
const ToggleImageKey kToggleImageKeys[] = {
    {"ImageStateNormalOn", Button::BUTTON_STATE_NORMAL, Button::BUTTON_STATE_DISABLED},
    {"ImageStateNormalOff", 4 + Button::BUTTON_STATE_NORMAL, 4 + Button::BUTTON_STATE_DISABLED},
    {"ImageStateSelectedOn", Button::BUTTON_STATE_SELECTED, -1},
    {"ImageStateSelectedOff", 4 + Button::BUTTON_STATE_SELECTED, -1},
    {"ImageStateHighlightedOn", Button::BUTTON_STATE_HIGHLIGHTED, -1},
    {"ImageStateHighlightedOff", 4 + Button::BUTTON_STATE_HIGHLIGHTED, -1},
    {"ImageStateDisabledOn", Button::BUTTON_STATE_DISABLED, -1},
    {"ImageStateDisabledOff", 4 + Button::BUTTON_STATE_DISABLED, -1},
};

} // namespace

ToggleButton::ToggleButton() : _checked(false), _imagesChanged(false) {}

ToggleButton::~ToggleButton() = default;

void ToggleButton::Init(const UIRect& frame)
{
    Button::Init(frame);
}

void ToggleButton::Init(const UIPoint& position)
{
    Button::Init(position);
}

void ToggleButton::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    Button::Init(item);
    for (const ToggleImageKey& k : kToggleImageKeys)
    {
        if (!item->ContainsKey(k.key))
            continue;
        const lang::String name = item->GetValueString(k.key);
        _toggleImages[k.first] = name;
        if (k.second >= 0)
            _toggleImages[k.second] = name;
        _imagesChanged = true;
    }
    // The unchecked normal image sizes the toggle as a button's normal image
    // sizes the button: the layout's X and Y are its top-left corner, and
    // the image, drawn with its pivot on the button's centre, covers the
    // area that takes the touches.
    if (item->ContainsKey("ImageStateNormalOn") && _toggleImages[BUTTON_STATE_NORMAL].size() > 0 && !_hasBackground)
    {
        const bool resizeParent = item->ContainsKey("ResizeParent") ? item->GetValueBool("ResizeParent") : true;
        SetImageForState(_toggleImages[BUTTON_STATE_NORMAL], BUTTON_STATE_NORMAL, false);
        ResizeFrameToImage(BUTTON_STATE_NORMAL, resizeParent);
    }
}

void ToggleButton::SetChecked(bool checked)
{
    _checked = checked;
    _imagesChanged = true;
}

void ToggleButton::DelegateCalled()
{
    _checked = !_checked;
    _imagesChanged = true;
}

void ToggleButton::Update(float dt)
{
    if (_imagesChanged)
    {
        for (int state = 0; state < UI_BUTTON_NUMBER_OF_STATES; ++state)
            SetImageForState(GetToggleImage(_checked, static_cast<ButtonState>(state)), static_cast<ButtonState>(state),
                             false);
        _imagesChanged = false;
    }
    Button::Update(dt);
}

} // namespace UI
