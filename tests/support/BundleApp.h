#ifndef TESTS_SUPPORT_BUNDLEAPP_H
#define TESTS_SUPPORT_BUNDLEAPP_H

// A bare application object whose platform interface names the bundle
// folder, for tests of code that asks the running application for bundle
// paths:
//
//   test::BundleOS os(ZO_BUNDLE_DIR);
//   test::BundleApp app(&os);

#include <framework/App.h>
#include <framework/OSInterface.h>

#include <string>

namespace test
{

class BundleOS : public framework::OSInterface
{
public:
    explicit BundleOS(const std::string& path) : m_path(path) {}
    lang::String getDefaultDataPath() override { return m_path.c_str(); }

private:
    std::string m_path;
};

class BundleApp : public framework::App
{
public:
    explicit BundleApp(framework::OSInterface* os) : framework::App(os) {}
    void update(float, gr::Context*, int) override {}
};

} // namespace test

#endif
