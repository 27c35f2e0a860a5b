#include "RootDiscovery.h"

#include "core/VisitorDebugXML.h"
#include "platform/sim/DiscoveryProfile.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{

class ProfileDiscovery : public OperationsTest::RootDiscoveryTest
{
protected:
    ProfileDiscovery() : RootDiscoveryTest(Platform::Sim::discoveryProfileJson()) {}
};

TEST_F(ProfileDiscovery, Print)
{
    reenumerate();
    auto* stream = new CoreTest::MemoryStream();
    Common::shared_ptr<Common::OutputStream> owner(stream);
    Core::VisitorDebugXML(owner).visit(*m_root);
    std::cout << stream->text;
}

} // namespace
