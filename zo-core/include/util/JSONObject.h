#ifndef UTIL_JSONOBJECT_H
#define UTIL_JSONOBJECT_H

struct cJSON;

namespace util
{

/**
 * Read-only access to a parsed JSON text (a web-service reply).
 *
 * An object made from text parses it once and owns the resulting tree; the
 * lookups return non-owning views into that tree. A missing member, a missing
 * item or a text that does not parse yields a null view, on which every
 * further lookup yields a null view again, so a chain of lookups needs no test
 * in between:
 *
 *     util::JSONObject reply(text);
 *     const char* url = reply.getObject("level").getString("url"); // may be null
 *
 * Views, and the texts they hand out, must not outlive the owning object they
 * came from. Copying any JSONObject gives a view of the same node (ownership
 * is never shared); moving an owner hands its tree over. Assigning onto an
 * owner is a programming error, as it would free a tree that views may still
 * point into.
 */
class JSONObject
{
public:
    /** A view shared by every failed lookup: no node, owns nothing. */
    static const JSONObject nullObject;

    /** A null view. */
    constexpr JSONObject() : m_owner(false), m_node(nullptr) {}

    /**
     * Parses the NUL-terminated text and owns the tree. A text that does not
     * parse (or a null pointer) gives a null object, still an owner but with
     * nothing to delete.
     */
    explicit JSONObject(const char* text);

    /** A view of the same node as other; never an owner. */
    JSONObject(const JSONObject& other) : m_owner(false), m_node(other.m_node) {}

    /** Takes over other's tree when other owns one; other is left a null view. */
    JSONObject(JSONObject&& other) noexcept;

    /** Makes this a view of other's node; this must not be an owner. */
    JSONObject& operator=(const JSONObject& other);

    /** Deletes the tree when this object owns it; views delete nothing. */
    ~JSONObject();

    /** True when there is no node. */
    bool isNull() const { return m_node == nullptr; }

    /**
     * The member of that name of this object (names compared without regard
     * to letter case); a null view when this view is null, is not an object
     * or has no such member.
     */
    JSONObject getObject(const char* name) const;

    /**
     * The item at index of this array; a null view when this view is null or
     * index is outside 0 .. getArraySize() - 1. On an object the items are its
     * members in order.
     */
    JSONObject getObjectAt(int index) const;

    /** The number of items of this array (members of an object); 0 for a null view and for scalars. */
    int getArraySize() const;

    /**
     * The text of the member of that name when it exists and is a JSON
     * string; null when this view is null, the member is missing or of
     * another kind. The text belongs to the tree.
     */
    const char* getString(const char* name) const;

    /** Whether this object owns (and will delete) its tree. */
    bool isOwner() const { return m_owner; }

private:
    bool m_owner;
    cJSON* m_node;

    explicit JSONObject(cJSON* node) : m_owner(false), m_node(node) {}
};

} // namespace util

#endif
