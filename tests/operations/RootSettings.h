#pragma once

#include "core/CapabilityMaskFlags.h"
#include "core/MemoryStream.h"
#include "core/ModRoot.h"
#include "core/VisitorDebugXML.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/write/AllowedControllerMask.h"
#include "operations/write/BusRescanFlags.h"

#include <gtest/gtest.h>

#include <string>

namespace OperationsTest
{

// Puts the library-wide settings back to their state at load, so that a test
// leaves them as it found them however the tests are run.
inline void restoreRootSettings()
{
    for (const Core::CapabilityMaskWordTexts& texts : Core::capabilityMaskWords())
    {
        Core::setCapabilityEnabled(texts.word, texts.enabledAtStart);
    }
    Operations::AllowedControllerMask::replace(ATTR_VALUE_MASK_TYPE_DISABLED, Common::StringList(false));
    Operations::setBusScanFlags(true, true);
}

class RootSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { restoreRootSettings(); }
    void TearDown() override { restoreRootSettings(); }
};

inline Common::shared_ptr<Core::Device> makeRoot()
{
    return (new Schema::ModRoot())->GetSharedPtr();
}

// The XML text of a capability tree.
inline std::string dump(const Core::Capability& capability)
{
    auto* stream = new CoreTest::MemoryStream();
    Common::shared_ptr<Common::OutputStream> owner(stream);
    Core::VisitorDebugXML(owner).writeCapability(capability);
    return stream->text;
}

} // namespace OperationsTest
