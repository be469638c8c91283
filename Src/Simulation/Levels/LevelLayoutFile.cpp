// Level files: the layout record, the reader with its upgrade and checks,
// the writer, and the small edits of layouts.

#include "Simulation/Levels/LevelLayout.h"
#include "Simulation/Levels/LevelLayoutUtils.h"

#include "Simulation/Items/RopeUtils.h"
#include "Simulation/Items/ZipLineUtils.h"
#include "Simulation/Items/BookUtils.h"
#include "Simulation/GameItem.h"
#include "Simulation/ItemInfos.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Storage/SerializationUtils.h"
#include "Simulation/Utf8Text.h"

#include <Math/Vec2.h>

#include <DataDictionary/DataDictionary.h>
#include <DataDictionary/TypeConverter.h>
#include <UI/Localization.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <sys/stat.h>

namespace gw
{

// The text fields and goal are value-initialized (zeroed), the other fields take their member
// initializers, and then the title is filled from the localization.
LevelLayout::LevelLayout() : title(), description(), authorName(), serverPath(), goal()
{
    const lang::String& text = UI::Localization::Instance()->GetLocalizedString("LEVEL_SHARE_WIDGETRON_DEFAULT");
    CopyStoredText(title, TitleSize, text.c_str());
}

namespace LevelLayoutUtils
{

namespace
{

using Containers::DataDictionary;

// Item positions and rope ends lie in or near the 3.41 m level; anything
// beyond this is not a level. Other reals (angles, goal thresholds) only
// need to stay far inside float range.
constexpr double MaxCoordinate = 100.0;
constexpr double MaxOtherReal = 1.0e6;
// A rope the player lays can be stretched to about 1 m; a level whose rope
// is longer than the level is wide and high is not one the editor wrote.
constexpr double MaxRopeLength = 5.0;
// A zip line's wire is never shorter than its code keeps it (0.05 m); a
// shorter one in a file was not written by the game.
constexpr double MinZipLineLength = 0.04;

// The bits of a handle's value that hold its item kind; WithKind clears them to put in another
// kind while the slot and counter bits stay.
constexpr uint32_t KindBitsMask = Handle::TYPE_MASK << Handle::TYPE_SHIFT;

// Stores the message only when the caller asked for one, and always returns false, so a check can
// end with return Refuse(...).
bool Refuse(Reason* reason, const std::string& text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

std::string Quoted(const lang::String& key)
{
    return std::string("\"") + key.c_str() + "\"";
}

// Keys of numbered entries, for example itemInfos_3 or attachments_0; PairKey forms keys such as
// center_x the same way.
lang::String NumberedKey(const char* prefix, int index)
{
    return lang::Format("{0}_{1}", prefix, index).format();
}

lang::String PairKey(const char* prefix, const char* axis)
{
    return lang::Format("{0}_{1}", prefix, axis).format();
}

// Accepts kinds from Shelf up to but not including Count; the refusal messages give this range as
// 1 to 42.
bool IsItemKind(int kind)
{
    return kind >= ItemType::Shelf && kind < ItemType::Count;
}

// The kind is masked to TYPE_MASK before it is shifted in, so an oversized kind cannot spill into
// the slot or counter bits.
Handle WithKind(Handle handle, uint32_t kind)
{
    return Handle((handle.value & ~KindBitsMask) | (kind & Handle::TYPE_MASK) << Handle::TYPE_SHIFT);
}

// Reads the keys of one dictionary of a level file; every failure names the
// dictionary (`where`) and the key.
class Reader
{
public:
    // Keeps a reference to the dictionary, which must outlive the reader. `where` prefixes each
    // message, so a missing angle reads: itemInfos_3: "angle" is missing.
    Reader(const DataDictionary& dictionary, std::string where, Reason* reason)
        : m_d(dictionary), m_where(std::move(where)), m_reason(reason)
    {
    }

    // An optional integer: a missing key keeps `out`.
    bool Integer(const lang::String& key, int32_t& out) const
    {
        // A negative type means the key is absent. Any type other than integer is refused, and
        // `out` is written only on success.
        const int type = m_d.GetValueType(key);
        if (type < 0)
            return true;
        if (type != Containers::OBJECT_TYPE_INTEGER)
            return Fail(Quoted(key) + " is not an integer");
        out = m_d.GetValueInteger(key);
        return true;
    }

    // The current handle is the default for a missing key. The stored 32-bit integer is taken bit
    // for bit, so a negative number gives a handle with its top bit set.
    bool Handle32(const lang::String& key, Handle& out) const
    {
        int32_t value = static_cast<int32_t>(out.value);
        if (!Integer(key, value))
            return false;
        out = Handle(static_cast<uint32_t>(value));
        return true;
    }

    bool Flags(const lang::String& key, uint32_t& out) const
    {
        int32_t value = static_cast<int32_t>(out);
        if (!Integer(key, value))
            return false;
        out = static_cast<uint32_t>(value);
        return true;
    }

    // An optional integer count that must lie in 0 to max.
    bool Count(const lang::String& key, int32_t& out, int max) const
    {
        // The value is stored before it is checked, so a refused count stays in `out`. A missing
        // key checks the value that was already there.
        if (!Integer(key, out))
            return false;
        if (out < 0 || out > max)
            return Fail(Quoted(key) + " is " + std::to_string(out) + ", not 0 to " + std::to_string(max));
        return true;
    }

    // A required real within +-limit.
    bool Real(const lang::String& key, float& out, double limit) const
    {
        // The negated comparison also refuses NaN and infinities. Example: with a limit of 100,
        // 100.5 is refused, and the message says "beyond 100"; a limit of 1.0e6 prints as 1000000.
        const int type = m_d.GetValueType(key);
        if (type < 0)
            return Fail(Quoted(key) + " is missing");
        if (type != Containers::OBJECT_TYPE_REAL)
            return Fail(Quoted(key) + " is not a real");
        const double value = m_d.GetValueDouble(key);
        if (!(std::fabs(value) <= limit))
            return Fail(Quoted(key) + " is beyond " + std::to_string(static_cast<int>(limit)));
        out = static_cast<float>(value);
        return true;
    }

    // An optional true/false: a missing key keeps `out`.
    bool Bool(const lang::String& key, bool& out) const
    {
        const int type = m_d.GetValueType(key);
        if (type < 0)
            return true;
        if (type != Containers::OBJECT_TYPE_TRUE && type != Containers::OBJECT_TYPE_FALSE)
            return Fail(Quoted(key) + " is not true or false");
        out = m_d.GetValueBool(key);
        return true;
    }

    // A text: a missing key empties the field, a longer text is cut on a
    // character boundary.
    bool Text(const lang::String& key, char* field, int size) const
    {
        // A missing text clears the whole field, not just its first byte, so no earlier bytes
        // remain behind the terminator.
        const int type = m_d.GetValueType(key);
        if (type < 0)
        {
            std::memset(field, 0, static_cast<size_t>(size));
            return true;
        }
        if (type != Containers::OBJECT_TYPE_STRING)
            return Fail(Quoted(key) + " is not a string");
        const lang::String text = m_d.GetValueString(key);
        CopyStoredText(field, size, text.c_str());
        return true;
    }

    // A required child dictionary, or null.
    const DataDictionary* Dictionary(const lang::String& key) const
    {
        // The failure message is recorded here; callers only test for null.
        const int type = m_d.GetValueType(key);
        if (type == Containers::OBJECT_TYPE_DICTIONARY)
            return m_d.GetValueDictionary(key);
        Fail(Quoted(key) + (type < 0 ? " is missing" : " is not a dictionary"));
        return nullptr;
    }

    // A required array of at most nine integer handles, read by position
    // over the first entries of `handles`.
    bool HandleList(const lang::String& key, Handle (&handles)[Goal::MaxItems]) const
    {
        // Entries past the array's size keep the values already in `handles`, so a short array
        // leaves the remaining goal handles as they were.
        const int type = m_d.GetValueType(key);
        if (type < 0)
            return Fail(Quoted(key) + " is missing");
        if (type != Containers::OBJECT_TYPE_ARRAY)
            return Fail(Quoted(key) + " is not an array");
        const DataDictionary* array = m_d.GetValueArray(key);
        const int size = array->Size();
        if (size > Goal::MaxItems)
            return Fail(Quoted(key) + " holds " + std::to_string(size) + " entries, more than 9");
        // Position i is taken from keys[i], in the array's own key order.
        const lang::Array<lang::String>& keys = array->GetKeys();
        for (int i = 0; i < size; ++i)
        {
            if (array->GetValueType(keys[i]) != Containers::OBJECT_TYPE_INTEGER)
                return Fail(Quoted(key) + " entry " + std::to_string(i) + " is not an integer");
            handles[i] = Handle(static_cast<uint32_t>(array->GetValueInteger(keys[i])));
        }
        return true;
    }

    const std::string& Where() const { return m_where; }
    Reason* GetReason() const { return m_reason; }

private:
    const DataDictionary& m_d;
    std::string m_where;
    Reason* m_reason;

    // Every message is `where`, a colon and the text.
    bool Fail(const std::string& text) const { return Refuse(m_reason, m_where + ": " + text); }
};

bool ReadAttachment(const Reader& item, int index, LevelLayout::Attachment& attachment)
{
    const lang::String key = NumberedKey("attachments", index);
    const DataDictionary* d = item.Dictionary(key);
    if (d == nullptr)
        return false;
    // Nested messages name the full path, for example itemInfos_3/attachments_1.
    const Reader r(*d, item.Where() + "/" + key.c_str(), item.GetReason());
    return r.Integer("state", attachment.state) && r.Integer("objectIndex", attachment.objectIndex) &&
           r.Integer("index", attachment.index);
}

bool ReadItem(const Reader& top, int index, LevelLayout::ItemInfo& item)
{
    const lang::String key = NumberedKey("itemInfos", index);
    const DataDictionary* d = top.Dictionary(key);
    if (d == nullptr)
        return false;
    // Item messages begin with the item's key alone, for example itemInfos_3, not with "level".
    const Reader r(*d, key.c_str(), top.GetReason());
    if (!r.Integer("type", item.type) || !r.Handle32("handle", item.handle) ||
        !r.Real(PairKey("center", "x"), item.center.x, MaxCoordinate) ||
        !r.Real(PairKey("center", "y"), item.center.y, MaxCoordinate) ||
        !r.Real("angle", item.angle, MaxOtherReal) || !r.Flags("flags", item.flags) ||
        !r.Real(PairKey("ropeEndPos", "x"), item.ropeEndPos.x, MaxCoordinate) ||
        !r.Real(PairKey("ropeEndPos", "y"), item.ropeEndPos.y, MaxCoordinate) ||
        !r.Integer("itemData", item.itemData) ||
        !r.Count("attachmentCount", item.attachmentCount, LevelLayout::MaxAttachments))
        return false;
    // Only attachmentCount entries are read, and the others keep what the layout held. The count
    // was limited to 2 just above, so the index stays inside the array.
    for (int i = 0; i < item.attachmentCount; ++i)
    {
        if (!ReadAttachment(r, i, item.attachments[i]))
            return false;
    }
    return true;
}

bool ReadGoal(const Reader& top, Goal& goal)
{
    const DataDictionary* d = top.Dictionary("goal");
    if (d == nullptr)
        return false;
    const Reader r(*d, "goal", top.GetReason());
    // The integers and "negated" are optional, while both handle arrays and the three reals are
    // required. The first failure stops the chain.
    return r.Integer("type", goal.type) && r.Integer("itemCount", goal.itemCount) &&
           r.HandleList("itemHandles", goal.itemHandles) && r.HandleList("itemHandles2", goal.itemHandles2) &&
           r.Integer("timeLimit", goal.timeLimit) && r.Real("height", goal.height, MaxOtherReal) &&
           r.Real("width", goal.width, MaxOtherReal) && r.Real("angle", goal.angle, MaxOtherReal) &&
           r.Bool("negated", goal.negated);
}

// Reads every key over `layout`, stopping at the first refusal.
bool ReadKeys(const DataDictionary& d, LevelLayout& layout, Reason* reason)
{
    const Reader r(d, "level", reason);
    // Each count is read and range-checked by Count before the loop that uses it, so slot and item
    // indexes stay inside the fixed arrays. A refusal part-way leaves the keys read so far in
    // `layout`.
    if (!r.Integer("version", layout.version) || !r.Text("title", layout.title, LevelLayout::TitleSize) ||
        !r.Text("description", layout.description, LevelLayout::DescriptionSize) ||
        !r.Text("authorName", layout.authorName, LevelLayout::AuthorNameSize) ||
        !r.Text("serverPath", layout.serverPath, LevelLayout::ServerPathSize) ||
        !r.Integer("backgroundIndex", layout.backgroundIndex) ||
        !r.Count("toolboxSlotCount", layout.toolboxSlotCount, LevelLayout::MaxToolboxSlots))
        return false;
    for (int i = 0; i < layout.toolboxSlotCount; ++i)
    {
        const lang::String key = NumberedKey("toolboxSlots", i);
        const DataDictionary* slot = r.Dictionary(key);
        if (slot == nullptr)
            return false;
        const Reader s(*slot, key.c_str(), reason);
        if (!s.Integer("type", layout.toolboxSlots[i].type) || !s.Integer("amount", layout.toolboxSlots[i].amount))
            return false;
    }
    if (!r.Count("itemCount", layout.itemCount, LevelLayout::MaxItems))
        return false;
    for (int i = 0; i < layout.itemCount; ++i)
    {
        if (!ReadItem(r, i, layout.itemInfos[i]))
            return false;
    }
    return ReadGoal(r, layout.goal) && r.Integer("rewardId", layout.rewardId) && r.Bool("tested", layout.tested) &&
           r.Bool("sharedPublicly", layout.sharedPublicly);
}

// Files of version 6 and older knew the helicopter's remote as a kind of its
// own (40); it is the radio controller now.
void Upgrade(LevelLayout& layout)
{
    // Only kind bits change, and slot and counter stay. A helicopter's rewritten link and its
    // remote's rewritten handle therefore still hold the same value, and FindItemWithHandle pairs
    // them.
    for (int i = 0; i < layout.itemCount; ++i)
    {
        LevelLayout::ItemInfo& item = layout.itemInfos[i];
        // An itemData of 0 means no link, and it is left as it is.
        if (item.type == ItemType::Helicopter && item.itemData != 0)
        {
            item.itemData = static_cast<int32_t>(
                WithKind(Handle(static_cast<uint32_t>(item.itemData)), ItemType::RadioController).value);
        }
        else if (item.type == ItemType::ReturnItemArea)
        {
            // Both the type field and the handle's kind bits change, because Validate requires
            // them to agree.
            item.type = ItemType::RadioController;
            item.handle = WithKind(item.handle, ItemType::RadioController);
        }
    }
}

std::string ItemName(int index)
{
    return NumberedKey("itemInfos", index).c_str();
}

// Kinds whose item data is the handle of a linked item.
bool IsLinkedKind(int kind)
{
    // Counts every kind whose value lies from Truck to Helicopter in ItemType, including any kind
    // that falls between them.
    return kind >= ItemType::Truck && kind <= ItemType::Helicopter;
}

bool IsPartnerKind(int kind, int partner)
{
    // The accepted pairs are symmetric: a truck or helicopter with a radio controller, and a
    // trapdoor with its lever.
    switch (kind)
    {
    case ItemType::Truck:
    case ItemType::Helicopter:
        return partner == ItemType::RadioController;
    case ItemType::RadioController:
        return partner == ItemType::Truck || partner == ItemType::Helicopter;
    case ItemType::Trapdoor:
        return partner == ItemType::TrapdoorLever;
    case ItemType::TrapdoorLever:
        return partner == ItemType::Trapdoor;
    default:
        return false;
    }
}

// Compares whole handle values, kind, slot and counter together. The first match wins, and the
// result is -1 when there is none.
int FindItemWithHandle(const LevelLayout& layout, uint32_t handle)
{
    for (int i = 0; i < layout.itemCount; ++i)
    {
        if (layout.itemInfos[i].handle.value == handle)
            return i;
    }
    return -1;
}

// Checks shared by Validate and CanApply: kinds, handle indexes, attachment
// pairs and links. `points[i]` is the number of attachment points item i has
// (its entries beyond are not used). With linksBothWays a link must also be
// returned by its partner.
bool CheckItems(const LevelLayout& layout, const int (&points)[LevelLayout::MaxItems], bool linksBothWays,
                Reason* reason)
{
    // Checked first because every loop below indexes the fixed item array up to itemCount.
    if (layout.itemCount < 0 || layout.itemCount > LevelLayout::MaxItems)
        return Refuse(reason, "level: \"itemCount\" is " + std::to_string(layout.itemCount) + ", not 0 to 126");
    // The game screen adds the return-to-tray area to every level that lacks
    // it, and a world holds at most 126 items besides.
    if (layout.itemCount == LevelLayout::MaxItems)
    {
        // Example: a layout of 126 items passes only if one of them already carries the
        // return-area kind.
        bool returnArea = false;
        for (int i = 0; i < layout.itemCount && !returnArea; ++i)
            returnArea = static_cast<int>(layout.itemInfos[i].handle.Type()) == ItemType::ReturnItemArea;
        if (!returnArea)
            return Refuse(reason, "level: 126 items and none is the return area, which would be the 127th");
    }
    // One flag per handle slot: two items may not share a slot even when their counters differ.
    bool usedIndex[HandleManager::MAX_ENTRIES] = {};
    for (int i = 0; i < layout.itemCount; ++i)
    {
        const LevelLayout::ItemInfo& item = layout.itemInfos[i];
        const int kind = static_cast<int>(item.handle.Type());
        if (!IsItemKind(kind))
            return Refuse(reason, ItemName(i) + ": its handle carries kind " + std::to_string(kind) + ", not 1 to 42");
        if (usedIndex[item.handle.Index()])
            return Refuse(reason, ItemName(i) + ": its handle repeats the slot of another item's");
        usedIndex[item.handle.Index()] = true;
        // The handle table finds an entry by its slot and counter alone, so
        // the empty handle (0, which links and goals use for "none") would
        // find an item saved in slot 0 with counter 0.
        if (item.handle.Index() == 0 && item.handle.Counter() == 0)
            return Refuse(reason, ItemName(i) + ": its handle has slot 0 and counter 0, which the empty handle finds");
        // Checked here even though Reader::Real refuses such numbers, because CanApply can receive
        // layouts that never passed through the reader.
        if (!std::isfinite(item.center.x) || !std::isfinite(item.center.y) || !std::isfinite(item.angle) ||
            !std::isfinite(item.ropeEndPos.x) || !std::isfinite(item.ropeEndPos.y))
            return Refuse(reason, ItemName(i) + ": a number is not finite");
        // A book's item data chooses one of its sizes; there is no other.
        if (kind == ItemType::Book && (item.itemData < 0 || item.itemData >= BookUtils::VariantCount))
            return Refuse(reason, ItemName(i) + ": the book's size " + std::to_string(item.itemData) +
                                      " is not 0 to 3");
    }
    for (int i = 0; i < layout.itemCount; ++i)
    {
        const LevelLayout::ItemInfo& item = layout.itemInfos[i];
        // Validate checks both entries of every item; CanApply checks only as many entries as the
        // item's kind has points.
        for (int j = 0; j < points[i]; ++j)
        {
            const LevelLayout::Attachment& a = item.attachments[j];
            const std::string where = ItemName(i) + ": attachment " + std::to_string(j);
            // The range checks apply to free entries too, so even a free entry must hold in-range
            // numbers.
            if (a.state < AttachmentState::Free || a.state > AttachmentState::Attached)
                return Refuse(reason, where + " has state " + std::to_string(a.state) + ", not 0 to 2");
            if (a.objectIndex < -1 || a.objectIndex >= layout.itemCount)
                return Refuse(reason, where + " names object " + std::to_string(a.objectIndex) + ", not an item");
            if (a.index < -1 || a.index >= LevelLayout::MaxAttachments)
                return Refuse(reason, where + " names point " + std::to_string(a.index) + ", not 0 or 1");
            if (a.state == AttachmentState::Free)
                continue;
            // Snapped and attached entries need another item as partner, so pairing an item with
            // itself is refused.
            if (a.objectIndex < 0 || a.objectIndex == i)
                return Refuse(reason, where + " is paired with no other item");
            if (a.index < 0 || a.index >= points[a.objectIndex])
                return Refuse(reason, where + " names point " + std::to_string(a.index) + " of " +
                                          ItemName(a.objectIndex) + ", which has no such point");
            // The partner's entry must mirror this one exactly. Example: item 0's point 1 attached
            // to item 4's point 0 needs item 4's attachments[0] to hold state attached,
            // objectIndex 0 and index 1.
            const LevelLayout::Attachment& back = layout.itemInfos[a.objectIndex].attachments[a.index];
            if (back.state != a.state || back.objectIndex != i || back.index != j)
                return Refuse(reason, where + " is paired one-sidedly with " + ItemName(a.objectIndex));
        }
        // An itemData of 0 means no link; any other value must be the full handle of an item of a
        // partner kind.
        if (IsLinkedKind(item.handle.Type()) && item.itemData != 0)
        {
            const int partner = FindItemWithHandle(layout, static_cast<uint32_t>(item.itemData));
            if (partner < 0 || !IsPartnerKind(static_cast<int>(item.handle.Type()),
                                              static_cast<int>(layout.itemInfos[partner].handle.Type())))
                return Refuse(reason, ItemName(i) + ": \"itemData\" links to no item of the partner kind");
            // Validate requires the partner to link back with this item's exact handle value;
            // CanApply accepts a one-way link.
            if (linksBothWays && layout.itemInfos[partner].itemData != static_cast<int32_t>(item.handle.value))
                return Refuse(reason, ItemName(i) + ": \"itemData\" links to " + ItemName(partner) +
                                          ", which does not link back");
        }
    }
    return true;
}

bool WithinCoordinates(const Vec2& p)
{
    return std::fabs(static_cast<double>(p.x)) <= MaxCoordinate && std::fabs(static_cast<double>(p.y)) <= MaxCoordinate;
}

// Example: an offset of (3, 4) is exactly 5 m long and passes, while (3, 4.1) does not.
bool WithinRopeLength(const Vec2& offset)
{
    return std::hypot(static_cast<double>(offset.x), static_cast<double>(offset.y)) <= MaxRopeLength;
}

// A rope's tied ends move onto the points they are tied to when the level is
// built (GamePhysicsUtils::CreateAttachments), and the level written back
// from that world stores the moved rope. Its stored geometry therefore says
// little about a tied rope: each rope is placed here the way the world will
// place it, in the same order, and the placed rope must keep the limits the
// reader holds a stored rope to. A point whose place cannot be known without
// building the world (a kind whose point is not on its first body, or whose
// template has no such point) leaves its rope as stored.
bool CheckPlacedRopes(const LevelLayout& layout, Reason* reason)
{
    // Only ropes that PlaceRopes moved are checked here; Validate has already held each stored
    // rope to the stored limits. Both the new end offset and the distance between two tied points
    // must stay within 5 m.
    PlacedRopes ropes;
    PlaceRopes(layout, ropes);
    for (int i = 0; i < layout.itemCount; ++i)
    {
        if (layout.itemInfos[i].handle.Type() != ItemType::Rope || !ropes.moved[i])
            continue;
        if (!WithinRopeLength(ropes.offset[i]) || !WithinRopeLength(ropes.tiedApart[i]))
            return Refuse(reason, ItemName(i) + ": the rope's tied ends lie more than 5 m apart");
        if (!WithinCoordinates(ropes.first[i]))
            return Refuse(reason, ItemName(i) + ": the rope's tied end lies beyond 100 m");
    }
    return true;
}

} // namespace

// Returns false for ropes, whose ends PlaceRopes tracks itself, for indexes beyond the kind's
// template points (at most 2), and for points on any body other than the first.
bool GetPlacedPointPosition(const LevelLayout::ItemInfo& item, int pointIndex, Vec2& position)
{
    const int kind = static_cast<int>(item.handle.Type());
    if (!IsItemKind(kind) || kind == ItemType::Rope)
        return false;
    const PhysicsObject& model = PhysicsObjectTemplates[kind];
    if (pointIndex < 0 || pointIndex >= std::min<int>(model.attachmentCount, LevelLayout::MaxAttachments))
        return false;
    // A zip line's point sits on its handle, which the wire places.
    if (kind == ItemType::ZipLine)
    {
        position = ZipLineUtils::GetTiePosWS(item.center, item.ropeEndPos);
        return true;
    }
    const AttachmentPoint& point = model.attachments[pointIndex];
    if (point.bodyIndex != 0)
        return false;
    // As AttachmentUtils::GetPosWS computes it from the first body, which
    // the kinds create at the item's position and angle.
    const float mirror = (item.flags & LevelLayout::ItemMirrored) != 0 ? -1.0f : 1.0f;
    // Example: a mirrored item at (1, 2) with angle 0 and a point at (0.1, 0.05) places that point
    // at (0.9, 2.05).
    position = item.center + Rotate(item.angle, Vec2{point.x * mirror, point.y});
    return true;
}

void PlaceRopes(const LevelLayout& layout, PlacedRopes& ropes)
{
    // The count is clamped to 0 to 126, so the arrays stay in range even for an unchecked layout.
    // Every entry starts as stored and unmoved.
    const int count = std::max(0, std::min<int>(layout.itemCount, LevelLayout::MaxItems));
    for (int i = 0; i < count; ++i)
    {
        ropes.first[i] = layout.itemInfos[i].center;
        ropes.offset[i] = layout.itemInfos[i].ropeEndPos;
        ropes.moved[i] = false;
        ropes.tiedApart[i] = Vec2{0.0f, 0.0f};
    }
    // Where the partner of a tied point lies now, or false when that cannot
    // be known here.
    auto target = [&](const LevelLayout::Attachment& a, Vec2& position) {
        // Partners outside the clamped items, and rope points other than 0 and 1, cannot be
        // placed.
        if (a.objectIndex < 0 || a.objectIndex >= count)
            return false;
        const LevelLayout::ItemInfo& partner = layout.itemInfos[a.objectIndex];
        if (partner.handle.Type() != ItemType::Rope)
            return GetPlacedPointPosition(partner, a.index, position);
        // A rope partner is read from `ropes`, so a rope placed earlier in the loop gives its new
        // place and a later one its stored place. This is why the order must follow the items.
        if (a.index == 0)
            position = ropes.first[a.objectIndex];
        else if (a.index == 1)
            position = ropes.first[a.objectIndex] + ropes.offset[a.objectIndex];
        else
            return false;
        return true;
    };
    // Ropes are placed in the order of the items, as the world keeps them;
    // as RopeUtils::UpdatePosFromAttachedObjects does it. Like Apply, this
    // takes both of a rope's points from the entry, whatever its
    // "attachmentCount" says.
    for (int i = 0; i < count; ++i)
    {
        const LevelLayout::ItemInfo& rope = layout.itemInfos[i];
        if (rope.handle.Type() != ItemType::Rope)
            continue;
        Vec2 firstTarget{0.0f, 0.0f};
        Vec2 secondTarget{0.0f, 0.0f};
        // Only attached ends count; a snapped end does not pull the rope.
        const bool firstTied = rope.attachments[0].state == AttachmentState::Attached &&
                               target(rope.attachments[0], firstTarget);
        const bool secondTied = rope.attachments[1].state == AttachmentState::Attached &&
                                target(rope.attachments[1], secondTarget);
        // A rope with no placeable tied end keeps its stored geometry and stays unmoved.
        if (!firstTied && !secondTied)
            continue;
        Vec2& first = ropes.first[i];
        Vec2& offset = ropes.offset[i];
        if (firstTied)
            first = firstTarget;
        // Points farther apart than a rope reaches: the second end lets go
        // when the world is built (GamePhysicsUtils::CreateAttachments).
        bool secondHolds = secondTied;
        // Example: two tied points 3 m apart with a TiedReach below 3 m: the second end lets go,
        // and the rope keeps its stored offset from its moved first end.
        if (firstTied && secondTied)
        {
            ropes.tiedApart[i] = secondTarget - firstTarget;
            secondHolds = Length(ropes.tiedApart[i]) <= RopeUtils::TiedReach;
        }
        // With only the second end tied, the whole rope shifts so that its second end lands on the
        // target. Example: first (0, 0), offset (1, 0) and target (3, 1) make first (2, 1), and
        // the offset stays.
        if (secondHolds)
        {
            if (firstTied)
                offset = secondTarget - first;
            else
                first = first + (secondTarget - (first + offset));
        }
        // Marked as moved even when only one end was placed, so CheckPlacedRopes checks it.
        ropes.moved[i] = true;
    }
}

bool Validate(const LevelLayout& layout, Reason* reason)
{
    // The cast turns a negative version into a large unsigned value, so one test accepts exactly 0
    // to 7.
    if (static_cast<uint32_t>(layout.version) > LevelLayout::CurrentVersion)
        return Refuse(reason, "level: version " + std::to_string(layout.version) + " is not 0 to 7");
    if (layout.toolboxSlotCount < 0 || layout.toolboxSlotCount > LevelLayout::MaxToolboxSlots)
        return Refuse(reason, "level: \"toolboxSlotCount\" is " + std::to_string(layout.toolboxSlotCount) +
                                  ", not 0 to 64");
    // Example: if two tray slots are both kind 5, the second one is refused.
    bool seen[ItemType::Count] = {};
    for (int i = 0; i < layout.toolboxSlotCount; ++i)
    {
        const int kind = layout.toolboxSlots[i].type;
        const std::string where = NumberedKey("toolboxSlots", i).c_str();
        if (!IsItemKind(kind))
            return Refuse(reason, where + ": kind " + std::to_string(kind) + " is not 1 to 42");
        if (seen[kind])
            return Refuse(reason, where + ": kind " + std::to_string(kind) + " has a slot already");
        seen[kind] = true;
    }
    // Every item's two attachment entries are checked, whatever its attachmentCount or kind, so
    // each pairing must be mirrored in full.
    int bothPoints[LevelLayout::MaxItems];
    std::fill(std::begin(bothPoints), std::end(bothPoints), static_cast<int>(LevelLayout::MaxAttachments));
    if (!CheckItems(layout, bothPoints, true, reason))
        return false;
    for (int i = 0; i < layout.itemCount && i < LevelLayout::MaxItems; ++i)
    {
        const LevelLayout::ItemInfo& item = layout.itemInfos[i];
        // The stored type and the handle's kind bits must agree.
        if (item.type != static_cast<int>(item.handle.Type()))
            return Refuse(reason, ItemName(i) + ": \"type\" " + std::to_string(item.type) +
                                      " is not the kind of its handle");
        if (item.attachmentCount < 0 || item.attachmentCount > LevelLayout::MaxAttachments)
            return Refuse(reason, ItemName(i) + ": \"attachmentCount\" is not 0 to 2");
        if (!WithinCoordinates(item.center) || !WithinCoordinates(item.ropeEndPos))
            return Refuse(reason, ItemName(i) + ": a position lies beyond 100 m");
        if (item.handle.Type() == ItemType::Rope && !WithinRopeLength(item.ropeEndPos))
            return Refuse(reason, ItemName(i) + ": the rope is longer than 5 m");
        // The negated comparison also refuses a NaN length.
        if (item.handle.Type() == ItemType::ZipLine &&
            !(std::hypot(static_cast<double>(item.ropeEndPos.x), static_cast<double>(item.ropeEndPos.y)) >=
              MinZipLineLength))
            return Refuse(reason, ItemName(i) + ": the zip line is shorter than 0.04 m");
    }
    // Runs after CheckItems and the stored checks, so the pairings PlaceRopes follows are already
    // known to be in range and mirrored.
    if (!CheckPlacedRopes(layout, reason))
        return false;
    if (layout.goal.itemCount < 0 || layout.goal.itemCount > Goal::MaxItems)
        return Refuse(reason, "goal: \"itemCount\" is " + std::to_string(layout.goal.itemCount) + ", not 0 to 9");
    return true;
}

// Lighter than Validate: buildable kinds, attachment points the kinds really have, and one-way
// links are allowed. There are no version, tray-duplicate, type-agreement or coordinate checks.
bool CanApply(const LevelLayout& layout, Reason* reason)
{
    if (layout.itemCount < 0 || layout.itemCount > LevelLayout::MaxItems)
        return Refuse(reason, "level: \"itemCount\" is " + std::to_string(layout.itemCount) + ", not 0 to 126");
    int points[LevelLayout::MaxItems] = {};
    for (int i = 0; i < layout.itemCount; ++i)
    {
        const uint32_t kind = layout.itemInfos[i].handle.Type();
        if (!IsItemKind(static_cast<int>(kind)))
            return Refuse(reason, ItemName(i) + ": kind " + std::to_string(kind) + " is not 1 to 42");
        if (!PhysicsObjectUtils::CanCreatePhysics(static_cast<ItemType::Enum>(kind)))
            return Refuse(reason, ItemName(i) + ": kind " + std::to_string(kind) + " (" + ItemInfos[kind].name +
                                      ") cannot be built by this program");
        // A kind's point count comes from its template, clamped to 0 to 2, so CheckItems looks at
        // no entry the kind lacks.
        points[i] = std::max(0, std::min<int>(PhysicsObjectTemplates[kind].attachmentCount,
                                              LevelLayout::MaxAttachments));
    }
    if (!CheckItems(layout, points, false, reason))
        return false;
    if (layout.toolboxSlotCount < 0 || layout.toolboxSlotCount > LevelLayout::MaxToolboxSlots)
        return Refuse(reason, "level: \"toolboxSlotCount\" is not 0 to 64");
    for (int i = 0; i < layout.toolboxSlotCount; ++i)
    {
        if (!IsItemKind(layout.toolboxSlots[i].type))
            return Refuse(reason, std::string(NumberedKey("toolboxSlots", i).c_str()) + ": kind " +
                                      std::to_string(layout.toolboxSlots[i].type) + " is not 1 to 42");
    }
    if (layout.goal.itemCount < 0 || layout.goal.itemCount > Goal::MaxItems)
        return Refuse(reason, "goal: \"itemCount\" is not 0 to 9");
    return true;
}

// Reads into a heap copy of the roughly 9 KB record, so a refused file leaves `layout` untouched.
// Keys missing from the file keep the values `layout` held.
bool ReadDictionary(const Containers::DataDictionary& dictionary, LevelLayout& layout, int levelIndex, Reason* reason)
{
    std::unique_ptr<LevelLayout> copy(new LevelLayout(layout));
    if (!ReadKeys(dictionary, *copy, reason))
        return false;
    // Checked before Upgrade so that no newer file is upgraded as if it were old. Upgrade runs
    // before Validate, so the checks see the current kinds.
    if (static_cast<uint32_t>(copy->version) > LevelLayout::CurrentVersion)
        return Refuse(reason, "level: version " + std::to_string(copy->version) + " is not 0 to 7");
    if (copy->version < LevelLayout::CurrentVersion)
        Upgrade(*copy);
    if (!Validate(*copy, reason))
        return false;
    // Set only after every check has passed.
    copy->levelIndex = levelIndex;
    layout = *copy;
    return true;
}

namespace
{

// The last level file read from the bundle, parsed. Starting a level reads
// its file when the level is chosen and needs it again when the level starts;
// the bundle is read-only game data, so the second use takes the parsed copy
// while the file is still the same one (device, inode, size and modification
// time unchanged). Files in application data are always read afresh.
struct BundleFileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};

    bool operator==(const BundleFileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Only regular files are identified; a missing path or a directory gives false, and that file is
// then read without the cache.
bool IdentifyFile(const lang::String& path, BundleFileIdentity& identity)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modified = st.st_mtim;
    return true;
}

// The cached path, the identity the file had when read, and the parsed dictionary; the mutex
// guards all three.
struct LastBundleFile
{
    std::mutex mutex;
    std::string path;
    BundleFileIdentity identity;
    std::shared_ptr<const Containers::DataDictionary> dictionary;
};

LastBundleFile& LastBundleRead()
{
    static LastBundleFile* last = new LastBundleFile; // lives to the end of the process
    return *last;
}

std::shared_ptr<const Containers::DataDictionary> LoadBundleDictionary(const lang::String& path)
{
    LastBundleFile& last = LastBundleRead();
    BundleFileIdentity before;
    // The file is identified before reading, so a file replaced during the read cannot be cached
    // under the identity it had before.
    const bool identified = IdentifyFile(path, before);
    {
        std::lock_guard<std::mutex> lock(last.mutex);
        // A hit needs the same path and an unchanged identity. The lock covers only this
        // comparison, not the load.
        if (identified && last.dictionary && last.path == path.c_str() && last.identity == before)
            return last.dictionary;
    }
    // Loaded without the lock, so two threads may parse the same file at once; each keeps its own
    // dictionary, and the later store replaces the cache.
    std::shared_ptr<const Containers::DataDictionary> dictionary(SerializationUtils::LoadDictionary(path, true));
    BundleFileIdentity after;
    // Kept only when the file did not change while it was read.
    if (dictionary && identified && IdentifyFile(path, after) && after == before)
    {
        // Results are shared pointers, so a dictionary a caller holds stays valid after the cache
        // moves on to another file.
        std::lock_guard<std::mutex> lock(last.mutex);
        last.path = path.c_str();
        last.identity = before;
        last.dictionary = dictionary;
    }
    return dictionary;
}

} // namespace

bool LoadPlist(const lang::String& path, LevelLayout& layout, int levelIndex, bool fromBundle, Reason* reason)
{
    const std::shared_ptr<const Containers::DataDictionary> dictionary =
        fromBundle ? LoadBundleDictionary(path) : SerializationUtils::LoadDictionary(path, false);
    // Every load failure gives this one message with the path; the causes are not told apart.
    if (!dictionary)
        return Refuse(reason, std::string(path.c_str()) + ": missing, unreadable or not a property list");
    return ReadDictionary(*dictionary, layout, levelIndex, reason);
}

namespace
{

// strnlen stops at the field's size, so a field with no zero byte gives all its bytes and nothing
// beyond.
lang::String FieldText(const char* field, size_t size)
{
    return lang::String(field, static_cast<unsigned>(strnlen(field, size)));
}

// Writes all nine entries, with keys 0 to 8, whatever the goal's itemCount, so the reader gets
// every handle back.
Containers::DataDictionary* HandleArray(const Handle (&handles)[Goal::MaxItems])
{
    Containers::DataDictionary* array = new Containers::DataDictionary();
    for (int i = 0; i < Goal::MaxItems; ++i)
    {
        char key[TypeConverter::IntegerBufferSize];
        TypeConverter::IntegerToString(i, key);
        array->AddValueInteger(key, static_cast<int32_t>(handles[i].value));
    }
    return array;
}

// Writes the same keys ReadItem reads. Only attachmentCount attachments are written, so the other
// entries come back as the reading layout held them.
Containers::DataDictionary* ItemDictionary(const LevelLayout::ItemInfo& item)
{
    ZO_ASSERT(item.attachmentCount >= 0 && item.attachmentCount <= LevelLayout::MaxAttachments);
    Containers::DataDictionary* d = new Containers::DataDictionary();
    d->AddValueInteger("type", item.type);
    d->AddValueInteger("handle", static_cast<int32_t>(item.handle.value));
    d->AddValueFloat(PairKey("center", "x"), item.center.x);
    d->AddValueFloat(PairKey("center", "y"), item.center.y);
    d->AddValueFloat("angle", item.angle);
    d->AddValueInteger("flags", static_cast<int32_t>(item.flags));
    d->AddValueFloat(PairKey("ropeEndPos", "x"), item.ropeEndPos.x);
    d->AddValueFloat(PairKey("ropeEndPos", "y"), item.ropeEndPos.y);
    d->AddValueInteger("itemData", item.itemData);
    d->AddValueInteger("attachmentCount", item.attachmentCount);
    for (int i = 0; i < item.attachmentCount; ++i)
    {
        Containers::DataDictionary* a = new Containers::DataDictionary();
        a->AddValueInteger("state", item.attachments[i].state);
        a->AddValueInteger("objectIndex", item.attachments[i].objectIndex);
        a->AddValueInteger("index", item.attachments[i].index);
        d->AddValueDictionary(NumberedKey("attachments", i), a);
    }
    return d;
}

} // namespace

// Mirrors ReadKeys key for key, except that levelIndex is not written. The caller owns the
// returned dictionary.
Containers::DataDictionary* GetDictionary(const LevelLayout& layout)
{
    ZO_ASSERT(layout.toolboxSlotCount >= 0 && layout.toolboxSlotCount <= LevelLayout::MaxToolboxSlots);
    ZO_ASSERT(layout.itemCount >= 0 && layout.itemCount <= LevelLayout::MaxItems);
    std::unique_ptr<Containers::DataDictionary> d(new Containers::DataDictionary());
    // The version is written as the record holds it, not as CurrentVersion.
    d->AddValueInteger("version", layout.version);
    d->AddValueString("title", FieldText(layout.title, sizeof(layout.title)));
    d->AddValueString("description", FieldText(layout.description, sizeof(layout.description)));
    d->AddValueString("authorName", FieldText(layout.authorName, sizeof(layout.authorName)));
    d->AddValueString("serverPath", FieldText(layout.serverPath, sizeof(layout.serverPath)));
    d->AddValueInteger("backgroundIndex", layout.backgroundIndex);
    d->AddValueInteger("toolboxSlotCount", layout.toolboxSlotCount);
    for (int i = 0; i < layout.toolboxSlotCount; ++i)
    {
        Containers::DataDictionary* slot = new Containers::DataDictionary();
        slot->AddValueInteger("type", layout.toolboxSlots[i].type);
        slot->AddValueInteger("amount", layout.toolboxSlots[i].amount);
        d->AddValueDictionary(NumberedKey("toolboxSlots", i), slot);
    }
    d->AddValueInteger("itemCount", layout.itemCount);
    for (int i = 0; i < layout.itemCount; ++i)
        d->AddValueDictionary(NumberedKey("itemInfos", i), ItemDictionary(layout.itemInfos[i]));

    Containers::DataDictionary* goal = new Containers::DataDictionary();
    goal->AddValueInteger("type", layout.goal.type);
    goal->AddValueInteger("itemCount", layout.goal.itemCount);
    goal->AddValueArray("itemHandles", HandleArray(layout.goal.itemHandles));
    goal->AddValueArray("itemHandles2", HandleArray(layout.goal.itemHandles2));
    goal->AddValueInteger("timeLimit", layout.goal.timeLimit);
    goal->AddValueFloat("height", layout.goal.height);
    goal->AddValueFloat("width", layout.goal.width);
    goal->AddValueFloat("angle", layout.goal.angle);
    goal->AddValueBool("negated", layout.goal.negated);
    d->AddValueDictionary("goal", goal);

    d->AddValueInteger("rewardId", layout.rewardId);
    d->AddValueBool("tested", layout.tested);
    d->AddValueBool("sharedPublicly", layout.sharedPublicly);
    return d.release();
}

void SavePlist(const lang::String& path, const LevelLayout& layout)
{
    const std::unique_ptr<Containers::DataDictionary> dictionary(GetDictionary(layout));
    SerializationUtils::SaveDictionary(*dictionary, path);
}

// When destination is source, the function works on a copy. Otherwise zeroing
// destination.itemCount would also zero source.itemCount before the count below is read, and every
// item would be lost.
void StripItemsOfType(LevelLayout& destination, const LevelLayout& source, int kind)
{
    if (&destination == &source)
    {
        const std::unique_ptr<LevelLayout> copy(new LevelLayout(source));
        StripItemsOfType(destination, *copy, kind);
        return;
    }
    destination = source;
    destination.itemCount = 0;
    // Clamped so that a bad count cannot overrun the arrays.
    const int count = source.itemCount < 0 ? 0 : std::min<int>(source.itemCount, LevelLayout::MaxItems);
    int newIndex[LevelLayout::MaxItems];
    for (int i = 0; i < count; ++i)
    {
        // Items are matched by their type field, not by their handle's kind.
        if (source.itemInfos[i].type == kind)
        {
            newIndex[i] = -1;
            continue;
        }
        newIndex[i] = destination.itemCount;
        destination.itemInfos[destination.itemCount++] = source.itemInfos[i];
    }
    // The kept items move up over the dropped ones: their pairings follow,
    // and a pairing with a dropped item is freed.
    for (int i = 0; i < destination.itemCount; ++i)
    {
        // Both entries of every kept item are remapped, whatever its attachmentCount. Example:
        // stripping item 1 of three gives newIndex {0, -1, 1}, so a pairing naming item 2 now
        // names 1, and one naming item 1 is freed.
        for (LevelLayout::Attachment& a : destination.itemInfos[i].attachments)
        {
            // Indexes outside the old items are left unchanged.
            if (a.objectIndex < 0 || a.objectIndex >= count)
                continue;
            const int moved = newIndex[a.objectIndex];
            if (moved >= 0)
            {
                a.objectIndex = moved;
            }
            else
            {
                a.state = AttachmentState::Free;
                a.objectIndex = -1;
                a.index = -1;
            }
        }
    }
}

// Copies the source, in order, without every item whose full handle equals `handle`. It returns a
// pointer into `destination` to the copied entry whose handle is keepHandle, or null, and that
// pointer lasts until `destination` changes.
LevelLayout::ItemInfo* StripItemHandle(LevelLayout& destination, const LevelLayout& source, Handle handle,
                                       Handle keepHandle)
{
    // The same aliasing reason as in StripItemsOfType: the count is read from source after
    // destination's count is zeroed.
    if (&destination == &source)
    {
        const std::unique_ptr<LevelLayout> copy(new LevelLayout(source));
        return StripItemHandle(destination, *copy, handle, keepHandle);
    }
    destination = source;
    destination.itemCount = 0;
    const int count = source.itemCount < 0 ? 0 : std::min<int>(source.itemCount, LevelLayout::MaxItems);
    LevelLayout::ItemInfo* kept = nullptr;
    for (int i = 0; i < count; ++i)
    {
        if (source.itemInfos[i].handle == handle)
            continue;
        LevelLayout::ItemInfo& entry = destination.itemInfos[destination.itemCount++];
        entry = source.itemInfos[i];
        if (entry.handle == keepHandle)
            kept = &entry;
    }
    return kept;
}

// Frees every pairing that names objectIndex, within each item's clamped attachmentCount. Other
// indexes are not renumbered, and the named item's own entries stay.
void CleanAttachments(LevelLayout& layout, int objectIndex)
{
    const int count = layout.itemCount < 0 ? 0 : std::min<int>(layout.itemCount, LevelLayout::MaxItems);
    for (int i = 0; i < count; ++i)
    {
        LevelLayout::ItemInfo& item = layout.itemInfos[i];
        const int attachments = std::max(0, std::min<int>(item.attachmentCount, LevelLayout::MaxAttachments));
        for (int j = 0; j < attachments; ++j)
        {
            LevelLayout::Attachment& a = item.attachments[j];
            if (a.objectIndex == objectIndex)
            {
                a.state = AttachmentState::Free;
                a.objectIndex = -1;
                a.index = -1;
            }
        }
    }
}

// Finds the first item with this handle. A kind whose type lies in the linked range gives its
// itemData as a handle (the empty handle when unlinked); any other kind, or a missing handle,
// gives the empty handle.
Handle GetRelatedItem(const LevelLayout& layout, Handle handle)
{
    const int count = layout.itemCount < 0 ? 0 : std::min<int>(layout.itemCount, LevelLayout::MaxItems);
    for (int i = 0; i < count; ++i)
    {
        const LevelLayout::ItemInfo& item = layout.itemInfos[i];
        if (item.handle == handle)
            return IsLinkedKind(item.type) ? Handle(static_cast<uint32_t>(item.itemData)) : Handle();
    }
    return Handle();
}

} // namespace LevelLayoutUtils

} // namespace gw
