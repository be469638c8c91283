#ifndef GW_LEVEL_LAYOUT_H
#define GW_LEVEL_LAYOUT_H

#include "Simulation/Goal.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

#include <cstdint>
#include <type_traits>

namespace gw
{

// Everything a level file says, as one fixed-size plain record: texts,
// background, tray, placed items with their attachments, goal, reward and
// flags. Built-in, own, downloaded and featured levels, solutions and the
// text of an uploaded level all use it (see LevelLayoutUtils).
//
// Texts are UTF-8 in zero-terminated fixed fields. The record is about
// 9 KB; it is copied as a whole.
struct LevelLayout
{
    enum
    {
        CurrentVersion = 7,
        TitleSize = 64,
        DescriptionSize = 256,
        AuthorNameSize = 64,
        ServerPathSize = 128,
        MaxToolboxSlots = 64,
        MaxItems = 126,
        MaxAttachments = 2,
    };

    // One tray slot: the item kind (ItemType::Enum) and how many pieces of
    // it the tray offers (-1 unlimited).
    struct ToolboxSlot
    {
        int32_t type = 0;
        int32_t amount = 0;
    };

    // One attachment of a placed item: the attachment point's state
    // (AttachmentState: 0 free, 1 snapped, 2 attached), the index of the item
    // (physics object) it is paired with and that item's point; -1 when none.
    struct Attachment
    {
        int32_t state = 0;
        int32_t objectIndex = -1;
        int32_t index = -1;
    };

    // Bits of ItemInfo::flags.
    enum ItemFlags : uint32_t
    {
        ItemFixed = 0x1,
        ItemMirrored = 0x2,
    };

    // One placed item.
    struct ItemInfo
    {
        int32_t type = 0;              // the item kind; equals the handle's kind bits
        Handle handle;                 // the item's saved handle
        Vec2 center = Vec2{0.0f, 0.0f};  // metres
        float angle = 0.0f;            // radians
        uint32_t flags = 0;            // ItemFlags
        // The second end of a rope or zip line, or a slingshot's pouch; other
        // kinds ignore it.
        Vec2 ropeEndPos = Vec2{0.0f, 0.0f};
        // The book's size, the billboard's setting, or the handle of the item
        // linked to a truck, radio controller, trapdoor, lever or helicopter.
        int32_t itemData = 0;
        int32_t attachmentCount = 0;   // 0 to 2
        Attachment attachments[MaxAttachments];
    };

    int32_t version = CurrentVersion;
    char title[TitleSize];
    char description[DescriptionSize];
    char authorName[AuthorNameSize];
    char serverPath[ServerPathSize];
    int32_t backgroundIndex = 0;
    int32_t toolboxSlotCount = 0;     // 0 to 64
    ToolboxSlot toolboxSlots[MaxToolboxSlots];
    int32_t itemCount = 0;            // 0 to 126
    ItemInfo itemInfos[MaxItems];
    Goal goal;
    int32_t rewardId = 0;
    bool tested = false;
    bool sharedPublicly = false;
    int32_t levelIndex = -1;          // where the level was loaded from; never stored in files

    // A new record: version 7, no items, an empty tray, a zero goal, empty
    // texts but the title, which is the localized text of
    // "LEVEL_SHARE_WIDGETRON_DEFAULT" cut to 63 bytes on a character
    // boundary. The localization's texts must be loaded first.
    LevelLayout();
};

static_assert(std::is_trivially_copyable<LevelLayout>::value, "layouts are copied as whole records");

} // namespace gw

#endif
