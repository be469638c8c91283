#ifndef UI_DIALOGBACKGROUND_H
#define UI_DIALOGBACKGROUND_H

#include "WDImageView.h"

namespace UI
{

/**
 * A dialog frame: a top, a middle and a bottom image, the middle one
 * stretched to fill the frame's height, the frame as wide as the top image.
 * The wide form reads the same keys with "Wide" appended ("ImageTopWide").
 */
class DialogBackground : public View
{
public:
    DialogBackground() = default;
    ~DialogBackground() override = default;

    /** Builds the three images from "ImageTop", "ImageMiddle", "ImageBottom" (or their wide keys). */
    void Init(Containers::DataDictionary* item) override;
    using View::Init;
    virtual void Show();
    virtual void Hide();
    /** Chooses the wide images for the next Init. */
    virtual void SetWide(bool wide) { _wide = wide; }

    ImageView& GetTop() { return _top; }
    ImageView& GetMiddle() { return _middle; }
    ImageView& GetBottom() { return _bottom; }

private:
    ImageView _top;
    ImageView _middle;
    ImageView _bottom;
    bool _wide = false;
};

/** The part entries of a dialog: the entry at its "DialogType" inside the shared "Dialogs" layout. */
Containers::DataDictionary* SharedDialogEntry(Containers::DataDictionary* item);

/** Names a dialog part and builds it from the entry's dictionary under key. */
void InitPart(View& part, const char* name, Containers::DataDictionary* entry, const char* key);

/** A dialog's first part: an untouchable view over the dialog's frame, named "InvisibleBackground". */
void InitInvisibleBackground(View& background, const View& dialog);

} // namespace UI

#endif
