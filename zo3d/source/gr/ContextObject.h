#ifndef GR_CONTEXTOBJECT_H
#define GR_CONTEXTOBJECT_H

#include <lang/Object.h>
#include <lang/Ptr.h>

namespace gr
{

/**
 * Base of everything a rendering context creates. Each subclass fixes its
 * object class in its constructor. lock and unlock bracket access to the
 * object's data; they take no lock (context objects live on the main
 * thread only) and do nothing in the base, where locked() reports
 * LOCK_READWRITE.
 *
 * Context objects keep a plain pointer back to the context that created
 * them, so the context must outlive them.
 */
class ContextObject : public lang::Object
{
public:
    enum ClassId
    {
        CLASSID_PRIMITIVE = 0,
        CLASSID_SHADER = 1,
        CLASSID_TEXTURE = 2,
        CLASSID_PALETTE = 4,
        CLASSID_IMAGE = 5
    };

    /** Kinds of data access; read and write access are tested as bits. */
    enum LockType
    {
        LOCK_NONE = 0,
        LOCK_READ = 1,
        LOCK_WRITE = 2,
        LOCK_READWRITE = 3
    };

    /**
     * Scoped access to one context object: holds a counted reference to it,
     * calls lock(type) when made and unlock() when it ends.
     */
    class Lock
    {
    public:
        Lock(ContextObject* obj, LockType type);
        ~Lock();

        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        lang::Ptr<ContextObject> m_obj;
    };

    explicit ContextObject(ClassId classId) : m_classId(classId) {}
    ~ContextObject() override;

    virtual void lock(LockType type);
    virtual void unlock();
    virtual LockType locked() const;

    ClassId classId() const { return m_classId; }

private:
    ClassId m_classId;
};

} // namespace gr

#endif
