/*
 * Compares two world records through a Differ that keeps only the first mismatch as text like
 * "objects[3].angle: 0.5 != 0.25". WorldDifference checks items, every object slot through
 * CompareObject, handles, toolbox, camera and two pointers, in that order, so the order decides
 * which difference is reported. PoseDifference reads only the count and each slot's position and
 * angle. AddEveryKind fills a harness with a bound and one item of each kind that has bodies, then
 * starts it.
 */
#ifndef TESTS_SUPPORT_WORLD_COMPARE_H
#define TESTS_SUPPORT_WORLD_COMPARE_H

// Two world records compared field by field, every slot of every
// fixed-capacity array included, and a world with an item of every kind
// that has bodies.
//
//   EXPECT_EQ("", test::WorldDifference(copy, whole));  // "" when equal
//   EXPECT_EQ("", test::PoseDifference(copy, whole));   // count and poses only

#include <support/SimulationHarness.h>

#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <cstring>
#include <sstream>
#include <string>

namespace test
{

namespace detail
{

// Collects the first difference found; later ones are not looked at. Names
// are put together only for a difference.
class Differ
{
public:
    // T needs == and <<. The test is !(a == b), so a floating NaN counts as different even from
    // itself.
    template <typename T> void Field(const std::string& prefix, const char* name, const T& a, const T& b)
    {
        // Once a difference is stored, every later call returns here without comparing or building
        // text.
        if (m_text.empty() && !(a == b))
        {
            std::ostringstream out;
            out << prefix << name << ": " << a << " != " << b;
            m_text = out.str();
        }
    }

    // The path "items.start[2]" is built only after a difference is found, then passed as prefix
    // with an empty name. A mismatch of 1 against 3 reads "items.start[2]: 1 != 3".
    template <typename T> void Field(const std::string& prefix, const char* name, int index, const T& a, const T& b)
    {
        if (m_text.empty() && !(a == b))
            Field(prefix + name + "[" + std::to_string(index) + "]", "", a, b);
    }

    // x is compared first, so when both coordinates differ only ".x" is reported.
    void Vec(const std::string& prefix, const char* name, const gw::Vec2& a, const gw::Vec2& b)
    {
        Field(prefix + name, ".x", a.x, b.x);
        Field(prefix + name, ".y", a.y, b.y);
    }

    // memcmp compares padding and unused slots too, and the message names no offset.
    void Bytes(const char* name, const void* a, const void* b, size_t size)
    {
        if (m_text.empty() && std::memcmp(a, b, size) != 0)
            m_text = std::string(name) + ": bytes differ";
    }

    // Empty means every compared field matched.
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Slot("objects", 4) gives "objects[4]".
inline std::string Slot(const char* array, int i)
{
    return std::string(array) + "[" + std::to_string(i) + "]";
}

// Every attachment, part and body slot is compared up to its array's capacity, whatever
// attachmentCount or bodyCount says, so stale entries past the count must match too.
inline void CompareObject(Differ& d, const std::string& n, const gw::PhysicsObject& a, const gw::PhysicsObject& b)
{
    d.Field(n, ".kind", static_cast<int>(a.kind), static_cast<int>(b.kind));
    d.Field(n, ".index", a.index, b.index);
    d.Field(n, ".itemHandle", a.itemHandle.value, b.itemHandle.value);
    d.Field(n, ".flags", static_cast<int>(a.flags), static_cast<int>(b.flags));
    d.Field(n, ".stateFlags", static_cast<int>(a.stateFlags), static_cast<int>(b.stateFlags));
    d.Vec(n, ".pos", a.pos, b.pos);
    d.Field(n, ".angle", a.angle, b.angle);
    d.Vec(n, ".scale", a.scale, b.scale);
    d.Field(n, ".size", a.size, b.size);
    d.Field(n, ".attachmentCount", a.attachmentCount, b.attachmentCount);
    for (int p = 0; p < gw::PhysicsObject::MaxAttachments; ++p)
    {
        const gw::AttachmentPoint& x = a.attachments[p];
        const gw::AttachmentPoint& y = b.attachments[p];
        // Each slot gets its own prefix, such as "objects[2].attachments[1]".
        const std::string m = n + Slot(".attachments", p);
        d.Field(m, ".x", x.x, y.x);
        d.Field(m, ".y", x.y, y.y);
        d.Vec(m, ".direction", x.direction, y.direction);
        d.Field(m, ".typeMask", x.typeMask, y.typeMask);
        d.Field(m, ".acceptMask", static_cast<int>(x.acceptMask), static_cast<int>(y.acceptMask));
        d.Field(m, ".bodyIndex", x.bodyIndex, y.bodyIndex);
        d.Field(m, ".autoAttach", x.autoAttach, y.autoAttach);
        d.Field(m, ".state", x.state, y.state);
        d.Field(m, ".partnerObject", x.partnerObject, y.partnerObject);
        d.Field(m, ".partnerPoint", x.partnerPoint, y.partnerPoint);
        // The joint is compared by address, not by content: two worlds match here only if they
        // point at the same joint, or both hold null.
        d.Field(m, ".joint", static_cast<const void*>(x.joint), static_cast<const void*>(y.joint));
    }
    for (int p = 0; p < gw::PhysicsObject::MaxParts; ++p)
        d.Field(n, ".partFlags", p, static_cast<int>(a.partFlags[p]), static_cast<int>(b.partFlags[p]));
    d.Field(n, ".bodyCount", a.bodyCount, b.bodyCount);
    for (int i = 0; i < gw::PhysicsObject::MaxBodies; ++i)
        d.Field(n, ".bodies", i, static_cast<const void*>(a.bodies[i]), static_cast<const void*>(b.bodies[i]));
}

} // namespace detail

// The first field in which the two worlds differ, "" when none does.
inline std::string WorldDifference(const gw::WorldState& a, const gw::WorldState& b)
{
    detail::Differ d;
    // The item header comes first, so a count mismatch is reported before any byte difference in
    // the store.
    d.Field("", "items.used", a.items.used, b.items.used);
    // k runs over every item type, starting at 0.
    for (int k = 0; k < gw::ItemType::Count; ++k)
    {
        d.Field("", "items.start", k, a.items.start[k], b.items.start[k]);
        d.Field("", "items.count", k, a.items.count[k], b.items.count[k]);
    }
    // The records are compared as the bytes they were copied as, the unused
    // store too.
    d.Bytes("items.store", a.items.store, b.items.store, sizeof(a.items.store));

    d.Field("", "objects.stepping", a.objects.stepping, b.objects.stepping);
    d.Field("", "objects.count", a.objects.count, b.objects.count);
    // Every slot up to Capacity is checked, including slots past objects.count.
    for (int i = 0; i < gw::PhysicsObjectCollection::Capacity; ++i)
        detail::CompareObject(d, detail::Slot("objects", i), a.objects.objects[i], b.objects.objects[i]);

    // The free-list head is compared before any entry, so a change in it hides differences in the
    // entries.
    d.Field("", "handles.FirstFree", a.handles.FirstFree(), b.handles.FirstFree());
    for (uint32_t i = 0; i < gw::HandleManager::MAX_ENTRIES; ++i)
    {
        const gw::HandleManager::Entry& x = a.handles.GetEntry(i);
        const gw::HandleManager::Entry& y = b.handles.GetEntry(i);
        d.Field("", "handles.word", static_cast<int>(i), x.word, y.word);
        d.Field("", "handles.pointer", static_cast<int>(i), x.pointer, y.pointer);
    }

    const gw::Toolbox& t = a.toolbox;
    const gw::Toolbox& u = b.toolbox;
    d.Field("", "toolbox.buttonY", t.buttonY, u.buttonY);
    d.Field("", "toolbox.buttonX", t.buttonX, u.buttonX);
    d.Field("", "toolbox.scroll", t.scroll, u.scroll);
    d.Field("", "toolbox.open", t.open, u.open);
    d.Field("", "toolbox.slotCount", t.slotCount, u.slotCount);
    d.Field("", "toolbox.buttonPressed", t.buttonPressed, u.buttonPressed);
    d.Field("", "toolbox.buttonScale", t.buttonScale, u.buttonScale);
    d.Field("", "toolbox.ejectLength", t.ejectLength, u.ejectLength);
    for (int i = 0; i < gw::Toolbox::MaxSlots; ++i)
    {
        const std::string n = detail::Slot("toolbox.slots", i);
        d.Field(n, ".type", static_cast<int>(t.slots[i].type), static_cast<int>(u.slots[i].type));
        d.Field(n, ".amount", t.slots[i].amount, u.slots[i].amount);
        d.Field(n, ".width", t.slots[i].width, u.slots[i].width);
        d.Field(n, ".height", t.slots[i].height, u.slots[i].height);
        d.Field(n, ".scale", t.slots[i].scale, u.slots[i].scale);
    }

    d.Field("", "camera.screenWidth", a.camera.screenWidth, b.camera.screenWidth);
    d.Vec("", "camera.center", a.camera.center, b.camera.center);
    d.Field("", "camera.zoom", a.camera.zoom, b.camera.zoom);
    d.Field("", "camera.edgeTimer", a.camera.edgeTimer, b.camera.edgeTimer);
    d.Field("", "camera.edgeActive", a.camera.edgeActive, b.camera.edgeActive);
    // Both pointers are compared as addresses, so two worlds built separately differ here unless
    // they hold the same pointers.
    d.Field("", "physicsWorld", static_cast<const void*>(a.physicsWorld), static_cast<const void*>(b.physicsWorld));
    d.Field("", "contactListener", static_cast<const void*>(a.contactListener),
            static_cast<const void*>(b.contactListener));
    return d.Text();
}

// The first difference in the object count or in any slot's pose, "" when
// none.
inline std::string PoseDifference(const gw::WorldState& a, const gw::WorldState& b)
{
    detail::Differ d;
    d.Field("", "objects.count", a.objects.count, b.objects.count);
    // Slots past the count are compared as well, so their leftover positions must match.
    for (int i = 0; i < gw::PhysicsObjectCollection::Capacity; ++i)
    {
        d.Field("", "objects.pos.x", i, a.objects.objects[i].pos.x, b.objects.objects[i].pos.x);
        d.Field("", "objects.pos.y", i, a.objects.objects[i].pos.y, b.objects.objects[i].pos.y);
        d.Field("", "objects.angle", i, a.objects.objects[i].angle, b.objects.objects[i].angle);
    }
    return d.Text();
}

// A running world holding the world bound and, `rounds` times over, one item
// of every kind that has bodies, spread over the level; the simulation
// started.
inline void AddEveryKind(SimulationHarness& sim, int rounds)
{
    // The world bound is added once, before the loop, and is skipped inside it.
    sim.AddWorldBound(0);
    // n counts items across all rounds and sets where each one goes.
    int n = 0;
    for (int round = 0; round < rounds; ++round)
        for (int k = 1; k < gw::ItemType::Count; ++k)
        {
            const gw::ItemType::Enum kind = static_cast<gw::ItemType::Enum>(k);
            // Kinds that CanCreatePhysics rejects get no item and leave n unchanged.
            if (kind == gw::ItemType::WorldBound || !gw::PhysicsObjectUtils::CanCreatePhysics(kind))
                continue;
            // Items go in rows of 29: x = 0.2 + 0.11·(n mod 29), y = 0.4 + 0.5·(n div 29), angle
            // 0.3·n. For n = 30 that gives x 0.31, y 0.9 and angle 9.0.
            sim.AddItem(kind, gw::Vec2{0.2f + 0.11f * (n % 29), 0.4f + 0.5f * (n / 29)}, 0.3f * n);
            ++n;
        }
    // The simulation starts only after every item has been added.
    sim.Start();
}

} // namespace test

#endif
