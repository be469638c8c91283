/*
 * Wraps a cJSON node. The tree parsed by the text constructor is owned and deleted with that
 * object, while getObject, getObjectAt and getString hand out values that point into that tree. A
 * missing or mismatched member yields nullObject, whose null node makes later lookups return
 * nullObject, 0 or nullptr.
 */
#include <util/JSONObject.h>

#include <lang/assert.h>

#include <cjson/cJSON.h>

namespace util
{

// Constant-initialised: usable from any other static initialiser, and its
// destruction at exit deletes nothing.
const JSONObject JSONObject::nullObject;

// A null text, or text that cJSON cannot parse, leaves a null node, which behaves like nullObject.
JSONObject::JSONObject(const char* text) : m_owner(true), m_node(text ? cJSON_Parse(text) : nullptr) {}

JSONObject::JSONObject(JSONObject&& other) noexcept : m_owner(other.m_owner), m_node(other.m_node)
{
    other.m_owner = false;
    other.m_node = nullptr;
}

// Copies only the node pointer. The assertion stops an owning object from losing the tree it would
// otherwise delete.
JSONObject& JSONObject::operator=(const JSONObject& other)
{
    ZO_ASSERT(!m_owner);
    m_node = other.m_node;
    return *this;
}

JSONObject::~JSONObject()
{
    if (m_owner && m_node)
        cJSON_Delete(m_node);
}

JSONObject JSONObject::getObject(const char* name) const
{
    ZO_ASSERT(name);
    // cJSON_GetObjectItem matches names without regard to case, and a name that is not found gives
    // a null node.
    if (!cJSON_IsObject(m_node))
        return nullObject;
    return JSONObject(cJSON_GetObjectItem(m_node, name));
}

JSONObject JSONObject::getObjectAt(int index) const
{
    if (!m_node || index < 0)
        return nullObject;
    // An index past the last item gives a null node.
    return JSONObject(cJSON_GetArrayItem(m_node, index));
}

int JSONObject::getArraySize() const
{
    if (!m_node)
        return 0;
    return cJSON_GetArraySize(m_node);
}

const char* JSONObject::getString(const char* name) const
{
    const JSONObject member = getObject(name);
    if (!cJSON_IsString(member.m_node))
        return nullptr;
    // The string belongs to the parsed tree and stays valid only while the owning JSONObject
    // lives.
    return member.m_node->valuestring;
}

} // namespace util
