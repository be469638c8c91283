#ifndef TESTS_SUPPORT_RECORDINGACTIVATIONSERVICES_H
#define TESTS_SUPPORT_RECORDINGACTIVATIONSERVICES_H

// Online services of the application object that only count their calls
// and keep the addresses of the level downloads.

#include <AppServices/ActivationServices.h>

#include <string>
#include <vector>

namespace test
{

class RecordingActivationServices : public ActivationServices
{
public:
    int refreshes = 0;
    int logins = 0;
    std::vector<std::string> downloads;
    void refreshFeaturedLevels() override { ++refreshes; }
    void logInToGameCenter() override { ++logins; }
    void downloadLevel(const lang::String& address) override { downloads.push_back(address.c_str()); }
};

} // namespace test

#endif
