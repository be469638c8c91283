/*
 * Implements ImageView. A name is resolved, possibly through the localisation, and checked with
 * the resource proxy. When the image is held, Load copies its kind, pivot and size; otherwise the
 * view is marked missing and Draw retries. Init turns layout keys into these calls, and Draw
 * places the sprite in the frame by the draw mode, or draws a composite sprite from the top left.
 */
#include "WDImageView.h"

#include "WDLocalization.h"
#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <game/Anchor.h>
#include <game/CompoSprite.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/RenderState2D.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>

namespace UI
{

namespace
{

// An absent key counts as false.
bool BoolOr(Containers::DataDictionary* item, const char* key)
{
    return item->ContainsKey(key) && item->GetValueBool(key);
}

} // namespace

void ImageView::Init(const UIRect& frame)
{
    View::Init(frame);
}

void ImageView::Init(const UIPoint& position)
{
    View::Init(UIRect(position.x, position.y, 0, 0));
}

void ImageView::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);

    // A background takes the full native screen and fill mode. An "Image" or "LocalizedImage" key
    // below replaces its picture but keeps that frame, and keeps the mode unless "DrawMode" names
    // another.
    if (item->ContainsKey("Background"))
    {
        SetImage(item->GetValueString("Background"), false);
        SetFrame(UIRect(0, 0, static_cast<float>(gw::GameParams::NativeScreenWidth),
                        static_cast<float>(gw::GameParams::NativeScreenHeight)));
        _drawMode = IMAGE_VIEW_DRAW_MODE_FILL;
    }

    lang::String name;
    bool localized = false;
    if (item->ContainsKey("LocalizedImage"))
    {
        name = item->GetValueString("LocalizedImage");
        localized = true;
    }
    else if (item->ContainsKey("Image"))
    {
        name = item->GetValueString("Image");
    }
    // Without a name, the auto-resize, draw mode and angle keys are not read.
    if (name.size() == 0)
        return;

    SetImage(name, localized);
    // Example: a 64 x 32 image in a 100 x 100 frame with only AutoResizeW gives 64 x 100;
    // AutoResize alone gives 64 x 32.
    const bool all = BoolOr(item, "AutoResize");
    const bool w = BoolOr(item, "AutoResizeW") || all;
    const bool h = BoolOr(item, "AutoResizeH") || all;
    if (w || h)
        SetSize(UISize(w ? _imageSize.width : _frame.width, h ? _imageSize.height : _frame.height));

    // An unknown mode word leaves the current mode: scale by default, fill after "Background".
    if (item->ContainsKey("DrawMode"))
    {
        const lang::String mode = item->GetValueString("DrawMode");
        if (mode == "TILE")
            _drawMode = IMAGE_VIEW_DRAW_MODE_TILE;
        else if (mode == "FIT")
            _drawMode = IMAGE_VIEW_DRAW_MODE_FIT;
        else if (mode == "SCALE")
            _drawMode = IMAGE_VIEW_DRAW_MODE_SCALE;
        else if (mode == "CENTER")
            _drawMode = IMAGE_VIEW_DRAW_MODE_CENTER;
    }
    if (item->ContainsKey("Angle"))
        SetAngle(item->GetValueFloat("Angle"));
}

const lang::String& ImageView::LookupName() const
{
    // The localised name is kept by the localisation, whose names stay put:
    // no copy per frame.
    return _localized ? *Localization::Instance()->GetLocalizedImageString(_imageName) : _imageName;
}

void ImageView::SetImage(const lang::String& name, bool localized)
{
    // Clearing resets every image field, pivot included, so Draw returns early.
    if (name.size() == 0)
    {
        _localized = false;
        _imageName = lang::String();
        _imageSize = UISize(0, 0);
        _pivot = UIPoint(0, 0);
        _compoSprite = false;
        _missing = false;
        return;
    }
    // The name is stored before the lookup because LookupName reads _imageName and _localized.
    // When the image is not held, size, pivot and kind stay those of the previous image.
    _localized = localized;
    _imageName = name;
    const lang::String lookup = LookupName();
    ResourceProxy* proxy = ResourceProxy::Instance();
    if (proxy->IsCompoSprite(lookup) || proxy->GetSprite(lookup))
        Load(lookup);
    else
        _missing = true;
}

void ImageView::Load(const lang::String& name)
{
    _missing = false;
    // Clears the missing mark and overwrites kind, pivot and size together. Callers pass the
    // already resolved lookup name.
    const ResourceProxy::ImageGeometry image = ResourceProxy::Instance()->GetImageGeometry(name);
    _compoSprite = image.composite;
    _pivot = UIPoint(static_cast<float>(image.pivotX), static_cast<float>(image.pivotY));
    _imageSize = UISize(static_cast<float>(image.width), static_cast<float>(image.height));
}

void ImageView::ResizeFrameToImage(float widthFactor, float heightFactor)
{
    // Example: a 40 x 20 image with factors 0.5 and 2 gives a 20 x 40 frame.
    SetSize(UISize(_imageSize.width * widthFactor, _imageSize.height * heightFactor));
}

void ImageView::ResizeFrameToImage(bool width, bool height)
{
    SetSize(UISize(width ? _imageSize.width : _frame.width, height ? _imageSize.height : _frame.height));
}

void ImageView::UpdateLocale()
{
    View::UpdateLocale();
    // Rerunning SetImage resolves the stored name in the new language and reloads its geometry.
    if (_imageName.size() > 0)
        SetImage(_imageName, _localized);
}

void ImageView::Draw(gr::Context* context, const UIRect& rect)
{
    View::Draw(context, rect);
    if (_imageName.size() == 0)
        return;
    const lang::String& lookup = LookupName();
    // A missing image is loaded again on every draw, so its size and pivot can change here, after
    // layout.
    if (_missing)
        Load(lookup);

    ResourceProxy* proxy = ResourceProxy::Instance();
    const game::Anchor topLeft(game::Anchor::TOP, game::Anchor::LEFT);
    // A composite sprite ignores the draw mode and frame size and is drawn once from the view's
    // origin.
    if (_compoSprite)
    {
        game::CompoSprite* compo = proxy->GetCompoSprite(lookup);
        if (compo && compo->getSpriteCount() >= 1)
            compo->draw(context, 0, 0, topLeft);
        return;
    }

    game::Sprite* sprite = proxy->GetSprite(lookup);
    if (!sprite || !sprite->getSheet())
        return;
    const float W = _frame.width;
    const float H = _frame.height;
    const float w = _imageSize.width;
    const float h = _imageSize.height;
    switch (_drawMode)
    {
    case IMAGE_VIEW_DRAW_MODE_SCALE:
        sprite->draw(context, 0, 0, std::ceil(W), std::ceil(H), topLeft);
        break;
    case IMAGE_VIEW_DRAW_MODE_FIT:
    case IMAGE_VIEW_DRAW_MODE_FILL:
    {
        // Example: a 200 x 100 view and a 50 x 50 image give ratios 2 and 4. FIT takes 2 and draws
        // 100 x 100 at (50, 0). FILL takes 4 and draws 200 x 200 at (0, -50), overflowing equally
        // above and below.
        const float s = _drawMode == IMAGE_VIEW_DRAW_MODE_FIT ? std::min(H / h, W / w) : std::max(H / h, W / w);
        const float sw = static_cast<float>(static_cast<int>(std::ceil(w * s)));
        const float sh = static_cast<float>(static_cast<int>(std::ceil(h * s)));
        sprite->draw(context, std::ceil((W - sw) * 0.5f), std::ceil((H - sh) * 0.5f), sw, sh, topLeft);
        break;
    }
    case IMAGE_VIEW_DRAW_MODE_TILE:
    {
        // A zero image size would divide by zero in the tile counts, so nothing is drawn.
        if (w <= 0.0f || h <= 0.0f)
            break;
        // Counts round up: W = 100 and w = 30 give 4 columns, the last one cut by the clip.
        const int columns = static_cast<int>(std::ceil(W / w));
        const int rows = static_cast<int>(std::ceil(H / h));
        gr::RenderState2D& state = context->getRenderState2D();
        const gr::Rect saved = state.clip;
        const float tx = state.translation.x;
        const float ty = state.translation.y;
        // The clip is narrowed to the view's area, taken from the current translation, so partial
        // tiles do not spill outside. The previous clip is put back after the loop.
        state.clip = gr::Rect(static_cast<int>(std::floor(tx)), static_cast<int>(std::floor(ty)),
                              static_cast<int>(std::ceil(tx + W)), static_cast<int>(std::ceil(ty + H)));
        for (int c = 0; c < columns; ++c)
        {
            for (int r = 0; r < rows; ++r)
                sprite->draw(context, c * w, r * h, w, h, topLeft);
        }
        state.clip = saved;
        break;
    }
    case IMAGE_VIEW_DRAW_MODE_CENTER:
        // Example: W = 100 and w = 30 put x at 35. An image larger than the view gets a negative
        // offset.
        sprite->draw(context, std::ceil((W - w) * 0.5f), std::ceil((H - h) * 0.5f), w, h, topLeft);
        break;
    }
}

} // namespace UI
