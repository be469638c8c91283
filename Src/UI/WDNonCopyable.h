#ifndef UI_WDNONCOPYABLE_H
#define UI_WDNONCOPYABLE_H

namespace UI
{

/** A base that forbids copying and assigning its derived classes. */
class NonCopyable
{
protected:
    NonCopyable() = default;
    ~NonCopyable() = default;

public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

} // namespace UI

#endif
