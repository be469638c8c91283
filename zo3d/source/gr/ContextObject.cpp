/*
 * Lock asserts its object is non-null, keeps a counted reference to it, and pairs lock(type) on
 * construction with unlock() on destruction.
 */
#include <gr/ContextObject.h>

#include <lang/assert.h>

namespace gr
{

ContextObject::Lock::Lock(ContextObject* obj, LockType type)
{
    ZO_ASSERT(obj);
    m_obj = obj;
    m_obj->lock(type);
}

ContextObject::Lock::~Lock()
{
    m_obj->unlock();
}

ContextObject::~ContextObject() = default;

void ContextObject::lock(LockType)
{
}

void ContextObject::unlock()
{
}

ContextObject::LockType ContextObject::locked() const
{
    return LOCK_READWRITE;
}

} // namespace gr
