#ifndef UI_WDIMAGEVIEW_H
#define UI_WDIMAGEVIEW_H

#include "WDView.h"

namespace UI
{

/** How an image fills its view (W x H the view, w x h the image). */
enum ImageViewDrawMode
{
    /** Stretched over the view. */
    IMAGE_VIEW_DRAW_MODE_SCALE = 0,
    /** Scaled to fit inside, proportions kept, centred. */
    IMAGE_VIEW_DRAW_MODE_FIT = 1,
    /** Scaled to cover the view, proportions kept, centred (the layout's "Background"). */
    IMAGE_VIEW_DRAW_MODE_FILL = 2,
    /** Repeated at natural size from the top left, clipped to the view. */
    IMAGE_VIEW_DRAW_MODE_TILE = 3,
    /** At natural size, centred. */
    IMAGE_VIEW_DRAW_MODE_CENTER = 4
};

/**
 * The toolkit's picture: one sprite or composite sprite, named by text and
 * looked up through the resource proxy, optionally in the active language's
 * form of the name. Taking an image sets the view's pivot to the image's.
 * A name not (yet) held is no error: the view keeps its size and pivot and
 * looks the name up again when drawn, when it must exist.
 */
class ImageView : public View
{
public:
    ImageView() = default;
    ~ImageView() override = default;

    void Init(const UIRect& frame) override;
    /**
     * Layout keys after the view's: "Background" (full screen, fill mode),
     * "LocalizedImage" or else "Image"; only with one of those two:
     * "AutoResize", "AutoResizeW", "AutoResizeH", "DrawMode" ("TILE", "FIT",
     * "SCALE", "CENTER") and "Angle".
     */
    void Init(Containers::DataDictionary* item) override;
    /** Looks a localized image up again in the new language. */
    void UpdateLocale() override;
    void Draw(gr::Context* context, const UIRect& rect) override;
    /** The frame (position, 0 x 0). */
    virtual void Init(const UIPoint& position);

    /** An empty name clears the image; a name not held marks the image missing. */
    void SetImage(const lang::String& name, bool localized);
    /** Takes kind, size and pivot of an image held under the (localized) name. */
    void Load(const lang::String& name);
    void SetDrawMode(ImageViewDrawMode mode) { _drawMode = mode; }
    ImageViewDrawMode GetDrawMode() const { return _drawMode; }
    void ResizeFrameToImage(float widthFactor, float heightFactor);
    void ResizeFrameToImage(bool width, bool height);
    UISize GetImageSize() const { return _imageSize; }
    const lang::String& GetImageName() const { return _imageName; }
    bool IsCompoSprite() const { return _compoSprite; }
    bool IsMissing() const { return _missing; }

private:
    lang::String _imageName;
    bool _compoSprite = false;
    bool _localized = false;
    bool _missing = false;
    UISize _imageSize;
    ImageViewDrawMode _drawMode = IMAGE_VIEW_DRAW_MODE_SCALE;

    const lang::String& LookupName() const;
};

} // namespace UI

#endif
