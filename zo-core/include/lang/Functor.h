#ifndef LANG_FUNCTOR_H
#define LANG_FUNCTOR_H

#include <lang/assert.h>

#include <type_traits>
#include <utility>

namespace lang
{

/**
 * A callable without arguments, as run by a lang::Thread. Any result of the
 * bound function is discarded.
 */
class FuncBase
{
public:
    virtual ~FuncBase() {}

    /** Calls the bound function. */
    virtual void operator()() = 0;

    /** A new heap copy of this callable; the caller owns it. */
    virtual FuncBase* clone() const = 0;
};

/**
 * Binds an object pointer and a member function without arguments.
 *
 * R is the member's result type, F the member-function pointer type and P
 * the object-pointer type: a plain pointer, or a lang::Ptr when the callable
 * is to keep its object alive.
 */
template <class R, class F, class P>
class Func1 : public FuncBase
{
public:
    Func1(const P& obj, F fn) : m_obj(obj), m_fn(fn) {}

    void operator()() override { static_cast<void>(((*m_obj).*m_fn)()); }

    FuncBase* clone() const override { return new Func1(*this); }

private:
    P m_obj;
    F m_fn;
};

/**
 * Binds an object pointer, a member function of one argument and a stored
 * copy of that argument; calling passes the stored copy. A is the stored
 * argument type (the member may take it by value or by constant reference).
 */
template <class R, class F, class P, class A>
class Func2 : public FuncBase
{
public:
    Func2(const P& obj, F fn, const A& arg) : m_obj(obj), m_fn(fn), m_arg(arg) {}

    void operator()() override { static_cast<void>(((*m_obj).*m_fn)(m_arg)); }

    FuncBase* clone() const override { return new Func2(*this); }

private:
    P m_obj;
    F m_fn;
    A m_arg;
};

/**
 * Owns one callable. Copying a functor clones the callable, so every copy
 * has its own and each frees its own.
 *
 *     lang::Functor f(this, &AudioOutput::run);                 // Func1
 *     lang::Functor g(this, &DeleteTask::remove, String(path)); // Func2
 */
class Functor
{
public:
    Functor() : m_fn(nullptr) {}

    /** Takes ownership of a callable made with new. */
    explicit Functor(FuncBase* fn) : m_fn(fn) {}

    /** Holds a clone of the given callable. */
    explicit Functor(const FuncBase& fn) : m_fn(fn.clone()) {}

    /** Binds obj and a member function without arguments (a Func1). */
    template <class R, class C, class P>
    Functor(const P& obj, R (C::*fn)()) : m_fn(new Func1<R, R (C::*)(), P>(obj, fn))
    {
    }

    /** Binds obj, a member function of one argument and a copy of arg (a Func2). */
    template <class R, class C, class P, class A, class V>
    Functor(const P& obj, R (C::*fn)(A), V&& arg)
        : m_fn(new Func2<R, R (C::*)(A), P, std::decay_t<A>>(obj, fn, std::decay_t<A>(std::forward<V>(arg))))
    {
    }

    Functor(const Functor& other) : m_fn(other.m_fn ? other.m_fn->clone() : nullptr) {}

    Functor(Functor&& other) noexcept : m_fn(other.m_fn) { other.m_fn = nullptr; }

    Functor& operator=(const Functor& other)
    {
        if (this != &other)
        {
            FuncBase* fn = other.m_fn ? other.m_fn->clone() : nullptr;
            delete m_fn;
            m_fn = fn;
        }
        return *this;
    }

    Functor& operator=(Functor&& other) noexcept
    {
        if (this != &other)
        {
            delete m_fn;
            m_fn = other.m_fn;
            other.m_fn = nullptr;
        }
        return *this;
    }

    ~Functor() { delete m_fn; }

    /** Calls the callable; calling an empty functor is a programming error. */
    void operator()() const
    {
        ZO_ASSERT(m_fn != nullptr);
        (*m_fn)();
    }

    /** The callable, or null. */
    FuncBase* get() const { return m_fn; }

    bool empty() const { return m_fn == nullptr; }

private:
    FuncBase* m_fn;
};

} // namespace lang

#endif
