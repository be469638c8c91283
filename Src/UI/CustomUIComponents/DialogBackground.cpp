/*
 * Builds dialog frames from three stacked images and supplies the helpers that dialogs use to read
 * their parts from the shared "Dialogs" settings. Init forms each image key from a base name, plus
 * "Wide" when SetWide was called before it. It then sets the frame to the top image's width and
 * stretches the middle image over the height that the top and bottom leave.
 */
#include "CustomUIComponents/DialogBackground.h"

#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/Format.h>
#include <lang/assert.h>

namespace UI
{

Containers::DataDictionary* SharedDialogEntry(Containers::DataDictionary* item)
{
    Containers::DataDictionary* dialogs = ResourceProxy::Instance()->GetSettings("Dialogs", "Dialogs");
    ZO_ASSERT(dialogs != NULL);
    // The item's "DialogType" string is used as a path inside the shared layout.
    return dialogs->GetValueDictionaryAtPath(item->GetValueString("DialogType"));
}

void InitInvisibleBackground(View& background, const View& dialog)
{
    background.SetViewName("InvisibleBackground");
    background.Init(dialog.GetFrame());
    background.SetInteraction(false);
}

void InitPart(View& part, const char* name, Containers::DataDictionary* entry, const char* key)
{
    part.SetViewName(name);
    part.Init(entry->GetValueDictionary(key));
}

void DialogBackground::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    const char* const words[] = {"ImageTop", "ImageMiddle", "ImageBottom"};
    ImageView* const parts[] = {&_top, &_middle, &_bottom};
    for (int i = 0; i < 3; ++i)
    {
        const lang::String key = lang::Format("{0}{1}", lang::String(words[i]), lang::String(_wide ? "Wide" : ""))
                                     .format();
        parts[i]->SetViewName(key);
        parts[i]->Init(item->GetValueDictionary(key));
    }
    AddSubview(_middle);
    AddSubview(_bottom);
    AddSubview(_top);
    SetSize(UISize(_top.GetSize().width, GetSize().height));
    // The frame keeps its own height: for example, a height of 500 with a top of 80 and a bottom
    // of 60 leaves the middle 360 tall. View's SetSize is called explicitly rather than the image
    // view's own.
    _middle.View::SetSize(
        UISize(_middle.GetSize().width, GetSize().height - _top.GetSize().height - _bottom.GetSize().height));
    UpdateViewAnchors(true, false);
}

void DialogBackground::Show()
{
    SetVisible(true);
}

void DialogBackground::Hide()
{
    SetVisible(false);
}

} // namespace UI
