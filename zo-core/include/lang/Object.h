#ifndef LANG_OBJECT_H
#define LANG_OBJECT_H

#include <lang/assert.h>

#include <atomic>

namespace lang
{

/**
 * Base of every class whose instances are shared by reference and held
 * through lang::Ptr. Carries an intrusive reference count.
 *
 * The count is atomic: counted objects (thread objects, shared caches) are
 * taken and released on more than one thread. The count starts at 0 for a new
 * object and for a copy; copying never copies the count. Destroying an object
 * whose count is not 0 is a programming error.
 *
 * An object may also live on the stack or inside another object, untouched by
 * any lang::Ptr, as long as its count is 0 when it is destroyed.
 */
class Object
{
public:
    Object() : m_refs(0) {}
    Object(const Object&) : m_refs(0) {}
    Object& operator=(const Object&) { return *this; }

    virtual ~Object() { ZO_ASSERT(0 == m_refs); }

    /** Takes one reference. */
    void addReference() const { m_refs.fetch_add(1, std::memory_order_relaxed); }

    /** Gives one reference back; deletes the object when it was the last. */
    void release() const
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    /** Current number of references. */
    int references() const { return m_refs.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int> m_refs;
};

} // namespace lang

#endif
