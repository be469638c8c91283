#ifndef SHARINGPAUSE_H
#define SHARINGPAUSE_H

/**
 * The pause an upload or download makes after reading a reply and before it
 * reports (and after a failed request). One constant; tests may shorten it.
 */
namespace SharingPause
{

constexpr unsigned DefaultMilliseconds = 500;

/** Sleeps for the current pause on the calling thread. */
void Sleep();

/** Sets the pause (tests); DefaultMilliseconds restores it. */
void SetMillisecondsForTests(unsigned ms);

unsigned Milliseconds();

} // namespace SharingPause

#endif
