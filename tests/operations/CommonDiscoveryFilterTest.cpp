/*
 * Checks CommonDiscoveryFilter on a root, a controller attached to it and a port attached to the
 * controller. A case may set the controller's online firmware activation status. With Flushing,
 * the filter must refuse both the controller and the port below it, giving the OFA-active reason
 * and its fixed comment. It must allow both when the status is absent, not running or initiate
 * pending. Each case also expects the root, with no controller above it, to be allowed.
 */
#include "schema/SchemaTestSupport.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/discover/CommonDiscoveryFilter.h"
#include "schema/Port.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

using Common::shared_ptr;
using Core::Device;

struct OfaCase
{
    const char* name;
    std::string ofaStatus; // "" for none
    bool allowed;
};

std::ostream& operator<<(std::ostream& out, const OfaCase& c)
{
    return out << c.name;
}

class CommonDiscoveryFilter : public ::testing::TestWithParam<OfaCase>
{
};

TEST_P(CommonDiscoveryFilter, RefusesBelowAndOnAControllerInAnActivation)
{
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = SchemaTest::attach(root, SchemaTest::controller());
    const shared_ptr<Device> port = SchemaTest::attach(controller, SchemaTest::make<Schema::Port>("", 1));
    // An empty case status means the attribute is not set at all, not that it is set to an empty
    // value.
    if (!GetParam().ofaStatus.empty())
    {
        controller->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, GetParam().ofaStatus));
    }
    // The port carries no status of its own, so its verdict must come from the controller above
    // it.
    for (const shared_ptr<Device>& device : {controller, port})
    {
        const Core::FilterReturn verdict = Operations::CommonDiscoveryFilter().apply(device);
        EXPECT_EQ(verdict.isAllowed(), GetParam().allowed) << device->GetUniqueId();
        if (!GetParam().allowed)
        {
            // A refusal must carry both the reason and this exact comment text.
            EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
                      ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
            EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
                      "The controller is performing Online Firmware Activation or delay <= 1 minute, config "
                      "changes are disabled.");
        }
    }
    EXPECT_TRUE(Operations::CommonDiscoveryFilter().apply(root).isAllowed())
        << "no controller above the root";
}

// Only Flushing refuses; InitiatePending is allowed although it names a pending activation.
INSTANTIATE_TEST_SUITE_P(Cases, CommonDiscoveryFilter,
                         ::testing::Values(OfaCase{"NoActivationStatus", "", true},
                                           OfaCase{"NotRunning", ATTR_VALUE_OFA_STATUS_NOT_RUNNING, true},
                                           OfaCase{"Flushing", ATTR_VALUE_OFA_STATUS_FLUSHING, false},
                                           OfaCase{"InitiatePending", ATTR_VALUE_OFA_STATUS_INITIATE_PENDING,
                                                   true}),
                         [](const ::testing::TestParamInfo<OfaCase>& info)
                         { return std::string(info.param.name); });

} // namespace
