#ifndef UI_ACTIVITYINDICATOR_H
#define UI_ACTIVITYINDICATOR_H

#include "WDImageView.h"

namespace UI
{

/** The busy spinner: an image turning half a turn per second about its middle while running. */
class ActivityIndicator : public View
{
public:
    /** Radians per second. */
    static const float kRotationSpeed;

    ActivityIndicator() = default;
    ~ActivityIndicator() override = default;

    /** The view keys, then the image from "ImageIndicator"; the indicator takes the image's size. */
    void Init(Containers::DataDictionary* item) override;
    using View::Init;
    /** While running, turns the image on, keeping its angle within one turn. */
    void Update(float dt) override;
    virtual void Show();
    virtual void Hide();

    void StartAnimation();
    void StopAnimation();
    bool IsRunning() const { return _running; }
    float GetRotation() const { return _rotation; }
    ImageView& GetImage() { return _image; }

private:
    bool _running = false;
    float _rotation = 0.0f;
    ImageView _image;
};

} // namespace UI

#endif
