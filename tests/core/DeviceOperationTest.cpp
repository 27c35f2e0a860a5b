/*
 * Exercises the operation side of the device model. A DeviceOperation reaches a device through
 * double dispatch, carries tagged named arguments, hands out run contexts, filters and
 * capabilities, and publishes devices to a subscriber. ReadDiskAndShelf and NamedOperation from
 * the test devices stand for operations with and without visitor interfaces, and Disk, Shelf and
 * Fan for device classes. Separate tests check ReenumerateContext's phase and value store, and
 * DeviceAttributeOrder's sort of devices by a numeric attribute.
 */
#include "TestDevices.h"

#include "common/Sort.h"
#include "core/Capability.h"
#include "core/DeviceAttributeOrder.h"
#include "core/DeviceSubscriber.h"
#include "core/Filter.h"
#include "core/ReenumerateContext.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::DeviceOperation;
using CoreTest::Disk;
using CoreTest::Fan;
using CoreTest::NamedOperation;
using CoreTest::ReadDiskAndShelf;
using CoreTest::Shelf;

TEST(DoubleDispatch, RunsTheOperationsCodeForTheDevicesOwnClass)
{
    ReadDiskAndShelf read;
    DeviceOperation& operation = read;
    Disk disk;
    Shelf shelf;
    Fan fan;

    struct Case
    {
        Core::Device* device;
        std::string status;
        std::string ranFor;
    };
    const Case cases[] = {
        {&disk, ATTR_VALUE_STATUS_SUCCESS, ATTR_VALUE_TYPE_PHYSICAL_DRIVE},
        {&shelf, ATTR_VALUE_STATUS_SUCCESS, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE},
        {&fan, ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE, ""},
    };
    for (const Case& c : cases)
    {
        // Calling visit through the base reference lets the device choose the overload for its own
        // class. ReadDiskAndShelf has none for Fan, so that case gets the not-reachable status and
        // an empty type.
        const Core::OperationReturn result = operation.visit(*c.device);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_TYPE), c.ranFor);
    }
    // runs counts only the Disk and Shelf visits, so it ends at 2.
    EXPECT_EQ(read.runs, 2) << "an unserved class does not run the operation";
}

TEST(DoubleDispatch, AnOperationWithoutVisitorInterfacesReachesNoDevice)
{
    NamedOperation operation;
    Disk disk;
    // The cast calls the base visit, which is all a NamedOperation has, so even a Disk is not
    // reached and the result is not a success.
    const Core::OperationReturn result = static_cast<DeviceOperation&>(operation).visit(disk);
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

// Flattens each argument into its tag and a "name=value" text, in iterator order, so tests can
// compare order and tags together.
std::vector<std::pair<int, std::string>> argumentsOf(const DeviceOperation& operation)
{
    std::vector<std::pair<int, std::string>> arguments;
    for (auto it = operation.argumentsBegin(); it != operation.argumentsEnd(); ++it)
    {
        arguments.emplace_back(it->first, it->second.first + "=" + it->second.second.toString());
    }
    return arguments;
}

// Builds an argument with an explicit tag. The plain setArgument calls in these tests come out
// tagged ACTION_ARGUMENT.
DeviceOperation::Argument tagged(DeviceOperation::EnAction tag, const std::string& name,
                                 const Core::AttributeValue& value)
{
    return DeviceOperation::Argument(tag, Common::pair<std::string, Core::AttributeValue>(name, value));
}

TEST(DeviceOperation, ArgumentsKeepTheOrderSetAndMoveRepeatsToTheEnd)
{
    constexpr auto Arg = DeviceOperation::ACTION_ARGUMENT;
    constexpr auto Read = DeviceOperation::ACTION_READ;
    NamedOperation operation;

    // After setting "a", "b" and then "a" again, the repeated "a" is moved behind "b" rather than
    // kept in its first slot, so the list ends b, a.
    operation.setArgument(ATTR_NAME_UNIQUE_ID, "a");
    operation.setArgument(ATTR_NAME_UNIQUE_ID, "b");
    operation.setArgument(ATTR_NAME_UNIQUE_ID, "a");
    EXPECT_EQ(argumentsOf(operation), (std::vector<std::pair<int, std::string>>{
                                          {Arg, "ATTR_NAME_UNIQUE_ID=b"}, {Arg, "ATTR_NAME_UNIQUE_ID=a"}}));
    // Single-value readers answer the first entry of a name, here "b", so argumentEquals with "a"
    // fails even though "a" is stored.
    EXPECT_EQ(operation.getArgumentString(ATTR_NAME_UNIQUE_ID), "b");
    EXPECT_TRUE(operation.argumentEquals(ATTR_NAME_UNIQUE_ID, "b"));
    EXPECT_FALSE(operation.argumentEquals(ATTR_NAME_UNIQUE_ID, "a")) << "only the first value counts";

    // another tag, or another held type with the same text, is another argument
    operation.setArgument(tagged(Read, ATTR_NAME_UNIQUE_ID, "b"));
    // Integer 1, text "1", then integer 1 again: the text is a separate argument from the integer,
    // and the repeated integer moves behind it, so two entries print the same "=1".
    operation.setArgument(ATTR_NAME_BUFFER_SIZE, 1);
    operation.setArgument(ATTR_NAME_BUFFER_SIZE, "1");
    operation.setArgument(ATTR_NAME_BUFFER_SIZE, 1);
    EXPECT_EQ(argumentsOf(operation),
              (std::vector<std::pair<int, std::string>>{{Arg, "ATTR_NAME_UNIQUE_ID=b"},
                                                        {Arg, "ATTR_NAME_UNIQUE_ID=a"},
                                                        {Read, "ATTR_NAME_UNIQUE_ID=b"},
                                                        {Arg, "ATTR_NAME_BUFFER_SIZE=1"},
                                                        {Arg, "ATTR_NAME_BUFFER_SIZE=1"}}));
    // getArgument answers the first of the two entries, the string.
    EXPECT_TRUE(operation.getArgument(ATTR_NAME_BUFFER_SIZE).any().type() == typeid(std::string));

    // clearArguments empties the arguments of every tag.
    operation.clearArguments();
    EXPECT_TRUE(argumentsOf(operation).empty());
    EXPECT_FALSE(operation.hasArgument(ATTR_NAME_UNIQUE_ID));
}

TEST(DeviceOperation, AbsentArgumentsReadAsNothing)
{
    NamedOperation operation;
    operation.setArgument(tagged(DeviceOperation::ACTION_WRITE, ATTR_NAME_BUFFER_SIZE, 4));

    EXPECT_TRUE(operation.hasArgument(ATTR_NAME_BUFFER_SIZE)) << "single-value readers ignore the tag";
    EXPECT_EQ(operation.getArgumentString(ATTR_NAME_BUFFER_SIZE), "4");

    EXPECT_FALSE(operation.hasArgument(ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ(operation.getArgumentString(ATTR_NAME_UNIQUE_ID), "");
    // An absent name reads as an empty string and an empty value, yet argumentEquals with "" is
    // false, so an absent argument differs from an empty one.
    EXPECT_FALSE(operation.argumentEquals(ATTR_NAME_UNIQUE_ID, ""));
    const Core::AttributeValue absent = operation.getArgument(ATTR_NAME_UNIQUE_ID);
    EXPECT_EQ(absent.toString(), "");
    EXPECT_TRUE(absent.any().empty());
}

TEST(DeviceOperation, SharesOfTheContextAndFreshFiltersAndCapabilities)
{
    // The number given to NamedOperation comes back as its run flags.
    NamedOperation operation(15);
    EXPECT_EQ(operation.getRunFlags(), 15);
    EXPECT_FALSE(operation.getContext()) << "no context before a pass gives one";

    // defaultContext hands out the same shared object on every call, in the top-down phase and
    // holding no values.
    const auto defaultContext = Core::ReenumerateContext::defaultContext();
    EXPECT_EQ(defaultContext.get(), Core::ReenumerateContext::defaultContext().get());
    EXPECT_EQ(defaultContext->getPhase(), Core::ReenumerateContext::PHASE_TOP_DOWN);
    EXPECT_FALSE(defaultContext->hasValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID));

    shared_ptr<Core::ReenumerateContext> run(
        new Core::ReenumerateContext(Core::ReenumerateContext::PHASE_TOP_DOWN));
    operation.setContext(run);
    EXPECT_EQ(operation.getContext().get(), run.get());
    // Replacing the context drops the operation's share of the run's context, leaving only the
    // test's.
    operation.setContext(defaultContext);
    EXPECT_EQ(run.use_count(), 1) << "the operation let go of the run's context";

    Common::shared_ptr<Core::Device> disk(new Disk());
    // Each pFilter call builds a new filter, and a fresh filter allows a Disk.
    const auto first = operation.pFilter();
    const auto second = operation.pFilter();
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->apply(disk).isAllowed());

    // capability builds a new node named ATTR_NAME_CAPABILITY on each call, with no children and
    // no attributes.
    const auto capability = operation.capability(disk);
    EXPECT_EQ(capability->getName(), ATTR_NAME_CAPABILITY);
    EXPECT_TRUE(capability->childrenBegin() == capability->childrenEnd());
    EXPECT_TRUE(capability->attributesBegin() == capability->attributesEnd());
    EXPECT_NE(operation.capability(disk).get(), capability.get());
}

TEST(ReenumerateContext, HoldsPhaseAndNamedTexts)
{
    Core::ReenumerateContext context(Core::ReenumerateContext::PHASE_TOP_DOWN);
    EXPECT_FALSE(context.isBottomUp());
    context.setPhase(Core::ReenumerateContext::PHASE_BOTTOM_UP);
    EXPECT_TRUE(context.isBottomUp());

    // Reading a missing name answers empty and does not create the entry.
    EXPECT_EQ(context.getValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID), "");
    EXPECT_FALSE(context.hasValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID)) << "reading adds nothing";
    // A second setValue of a name overwrites the first.
    context.setValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, "AC:1");
    context.setValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, "AC:2");
    EXPECT_EQ(context.getValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID), "AC:2");
    EXPECT_TRUE(context.hasValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID));
}

// Takes what is published and answers as told.
class RecordingSubscriber : public Core::DeviceSubscriber
{
public:
    // Records every device it is given and answers with the current answer, so a test can make the
    // subscriber accept or refuse.
    bool addDevice(shared_ptr<Core::Device> device) override
    {
        received.push_back(device);
        return answer;
    }
    // Removal is not exercised here; it answers the end of the received list.
    Core::DeviceList::iterator removeDevice(shared_ptr<Core::Device>) override { return received.end(); }

    Core::DeviceList received;
    bool answer = true;
};

TEST(DevicePublisher, HandsTheDeviceToTheSubscriber)
{
    NamedOperation discovery(7, "OPERATION_DISCOVER_PHYSICAL_DRIVES");
    RecordingSubscriber parent;
    shared_ptr<Core::Device> disk(new Disk());

    // publish hands the device to the subscriber and passes on its answer. The refused call still
    // delivered the device, as the two received entries show.
    EXPECT_TRUE(discovery.publish(parent, disk));
    parent.answer = false;
    EXPECT_FALSE(discovery.publish(parent, disk));
    ASSERT_EQ(parent.received.size(), 2u);
    EXPECT_EQ(parent.received.front().get(), disk.get());
}

TEST(DeviceAttributeOrder, SortsDevicesByNumber)
{
    // One text is not a number, one is negative, and the rest are non-negative numbers.
    const std::vector<std::string> texts = {"10", "9", "not a number", "-1", "70000", "65535"};
    Core::DeviceList devices;
    for (const std::string& text : texts)
    {
        shared_ptr<Core::Device> disk(new Disk());
        disk->setAttribute(Core::Attribute(ATTR_NAME_BAY, text));
        devices.push_back(disk);
    }
    auto bays = [&devices]()
    {
        std::vector<std::string> order;
        for (const auto& device : devices)
        {
            order.push_back(device->getAttributeString(ATTR_NAME_BAY));
        }
        return order;
    };

    // In ascending order the non-number comes first and -1 last, after 70000.
    Common::sort(devices.begin(), devices.end(), Core::DeviceAttributeOrder(ATTR_NAME_BAY, false));
    EXPECT_EQ(bays(), (std::vector<std::string>{"not a number", "9", "10", "65535", "70000", "-1"}))
        << "-1 sorts after every non-negative number";

    // Passing true gives the exact reverse of the ascending order.
    Common::sort(devices.begin(), devices.end(), Core::DeviceAttributeOrder(ATTR_NAME_BAY, true));
    EXPECT_EQ(bays(), (std::vector<std::string>{"-1", "70000", "65535", "10", "9", "not a number"}));
}

} // namespace
