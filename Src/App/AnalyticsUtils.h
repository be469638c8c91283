#ifndef APP_ANALYTICSUTILS_H
#define APP_ANALYTICSUTILS_H

// The analytics gate lives below the screens now; this name stays only
// while the game-screen controller and the game view still include it.
#include <AppServices/AnalyticsUtils.h>

#endif
