#ifndef TESTS_APP_DATA_ENVIRONMENT_H
#define TESTS_APP_DATA_ENVIRONMENT_H

#include <string>

namespace testenv
{

/**
 * The application-data root of this test process: a fresh temporary folder
 * (without a trailing "/") that a global test environment creates and sets
 * as the root of both application-data streams before any test runs, and
 * removes at the end. Every test of the binary shares this one.
 */
const std::string& appDataRoot();

/** Waits until every started deletion has run; false after the deadline of every bounded wait. */
bool waitForDeletions();

/** Waits for the deletions, then empties the root folder. */
void clearAppDataRoot();

} // namespace testenv

#endif
