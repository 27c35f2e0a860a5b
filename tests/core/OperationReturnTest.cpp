/*
 * Tests the values that operations and filters hand back. OperationReturn is an attribute map
 * whose status attribute decides success, and publishArgumentStatus stamps an argument failure
 * onto a result. FilterReturn counts as allowed until an unavailable reason is set. Filter::apply
 * passes on the verdict its applyImpl builds. The two local filters show a chain in which the
 * second filter runs only when NullFilter allows the device.
 */
#include "TestDevices.h"

#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/NullFilter.h"
#include "core/OperationReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Core::Attribute;
using Core::FilterReturn;
using Core::OperationReturn;

int attributeCount(const Core::AttributeSource& source)
{
    int count = 0;
    // The attributes are counted by walking the source's iterators from begin to end.
    for (auto it = source.attributesBegin(); it != source.attributesEnd(); ++it)
    {
        ++count;
    }
    return count;
}

TEST(OperationReturn, DefaultIsASuccessWithOnlyItsStatus)
{
    const OperationReturn result;
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(attributeCount(result), 1);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_SUCCESS);
    // The one status attribute does not appear in toString, which stays empty.
    EXPECT_EQ(result.toString(), "");
}

// Success needs the status text to match exactly. A trailing space, a change of case, a missing
// letter or an empty string all fail. A result with no status at all is not a success either.
TEST(OperationReturn, OnlyTheExactSuccessTextIsASuccess)
{
    struct Case
    {
        std::string status;
        bool success;
    };
    const Case cases[] = {
        {ATTR_VALUE_STATUS_SUCCESS, true},
        {"ATTR_VALUE_STATUS_SUCCESS ", false},
        {"attr_value_status_success", false},
        {"ATTR_VALUE_STATUS_SUCCES", false},
        {"", false},
        {ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE, false},
    };
    for (const Case& c : cases)
    {
        const OperationReturn result(c.status);
        EXPECT_EQ(result.isSuccess(), c.success) << '"' << c.status << '"';
        EXPECT_TRUE(result.hasAttribute(ATTR_NAME_STATUS));
    }

    OperationReturn withoutStatus;
    withoutStatus.removeAttribute(ATTR_NAME_STATUS);
    EXPECT_FALSE(withoutStatus.isSuccess());
}

TEST(OperationReturn, CopiesAndAssignmentsCarryTheWholeMap)
{
    OperationReturn failed(ATTR_VALUE_STATUS_FAILURE);
    failed.setAttribute(Attribute(ATTR_NAME_SCSI_SENSE_KEY, "5"));

    OperationReturn result;
    result = failed;
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");

    // Self-assignment must keep both attributes.
    result = result;
    EXPECT_EQ(attributeCount(result), 2);

    // Clearing the source afterwards leaves the copy's status in place, so the copy owns its own
    // map.
    const OperationReturn copy(result);
    result.clearAttributes();
    EXPECT_EQ(copy.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
}

TEST(OperationReturn, ListsOfResultsCompareByOutcome)
{
    Common::list<OperationReturn> left;
    left.push_back(OperationReturn());
    left.push_back(OperationReturn(ATTR_VALUE_STATUS_FAILURE));
    Common::list<OperationReturn> right;
    right.push_back(OperationReturn(ATTR_VALUE_STATUS_COMMUNICATION_ERROR));
    right.push_back(OperationReturn());

    // Both lists hold two results, one success and one non-success, with different failure
    // statuses and in a different order, and they compare equal. Adding a third success to one
    // list makes them differ.
    EXPECT_TRUE(Core::AttributeValue(left).any() == Core::AttributeValue(right).any());
    right.push_back(OperationReturn());
    EXPECT_FALSE(Core::AttributeValue(left).any() == Core::AttributeValue(right).any());
}

TEST(PublishArgumentStatus, ReportsTheStatusAndTheArgument)
{
    struct Case
    {
        std::string status;
        std::string argument;
        const char* earlierArgument; // nullptr: none
        std::string expectedStatus;
        const char* expectedArgument; // nullptr: none
    };
    const Case cases[] = {
        {ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_UNIQUE_ID, nullptr, ATTR_VALUE_STATUS_ARGUMENT_MISSING,
         ATTR_NAME_UNIQUE_ID},
        {ATTR_VALUE_STATUS_ARGUMENT_MISSING, "", nullptr, ATTR_VALUE_STATUS_ARGUMENT_MISSING, nullptr},
        {ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", ATTR_NAME_UNIQUE_ID, ATTR_VALUE_STATUS_ARGUMENT_INVALID,
         ATTR_NAME_UNIQUE_ID},
        {ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_ADDRESS, ATTR_NAME_UNIQUE_ID,
         ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_ADDRESS},
        // a bad argument never reads as a success
        {"", ATTR_NAME_BUFFER_ADDRESS, nullptr, ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_ADDRESS},
        {"", "", nullptr, ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr},
    };
    for (const Case& c : cases)
    {
        OperationReturn result;
        if (c.earlierArgument != nullptr)
        {
            result.setAttribute(Attribute(ATTR_NAME_ARGUMENT_NAME, c.earlierArgument));
        }
        // An empty status becomes ARGUMENT_INVALID. A non-empty argument replaces any earlier
        // argument name, and an empty one leaves the earlier name, or none. For example, INVALID
        // with "" and an earlier UNIQUE_ID keeps UNIQUE_ID.
        Core::publishArgumentStatus(c.status, c.argument, result);

        EXPECT_FALSE(result.isSuccess());
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.expectedStatus);
        EXPECT_EQ(result.hasAttribute(ATTR_NAME_ARGUMENT_NAME), c.expectedArgument != nullptr);
        if (c.expectedArgument != nullptr)
        {
            EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.expectedArgument);
        }
    }
}

TEST(FilterReturn, RefusesWithTheLastReason)
{
    FilterReturn verdict;
    EXPECT_TRUE(verdict.isAllowed());
    EXPECT_EQ(attributeCount(verdict), 0);

    verdict.setComment("OFA Not supported on this controller");
    // A comment alone does not refuse. isAllowed changes only once an unavailable reason is set.
    EXPECT_TRUE(verdict.isAllowed()) << "a comment alone does not refuse";

    verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
    // The later reason overwrites the earlier one, so the result reads NOT_APPLICABLE.
    verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_FALSE(verdict.isAllowed());
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
              ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
              "OFA Not supported on this controller");

    FilterReturn taken;
    taken = verdict;
    EXPECT_FALSE(taken.isAllowed());
    // Assignment carries over both the reason and the comment, which makes two attributes.
    EXPECT_EQ(attributeCount(taken), 2);

    FilterReturn emptyReason;
    // Even an empty reason refuses, because the reason attribute is now present.
    emptyReason.setUnavailable("");
    EXPECT_FALSE(emptyReason.isAllowed());
    EXPECT_TRUE(emptyReason.hasAttribute(ATTR_NAME_UNAVAILABLE_REASON));
}

// Refuses disks whose status is not OK, the way the controller-state filters
// judge a device; combined with a NullFilter it shows the verdict handed on
// whole.
class StatusFilter : public Core::Filter
{
protected:
    FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        FilterReturn verdict;
        // Any status other than OK sets both a reason and a comment on the verdict.
        if (!device->attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
            verdict.setComment("Controller attr ATTR_NAME_STATUS is not OK");
        }
        return verdict;
    }
};

class CombinedFilter : public Core::Filter
{
protected:
    FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        FilterReturn verdict;
        // NullFilter runs first. Its verdict is returned unchanged if it refuses, and replaced by
        // StatusFilter's if it allows.
        verdict = Core::NullFilter().apply(device);
        if (verdict.isAllowed())
        {
            verdict = StatusFilter().apply(device);
        }
        return verdict;
    }
};

TEST(Filter, ApplyHandsOnTheVerdictOfTheTest)
{
    Common::shared_ptr<Core::Device> healthy(new CoreTest::Disk());
    healthy->setAttribute(Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
    Common::shared_ptr<Core::Device> failed(new CoreTest::Disk());
    failed->setAttribute(Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED));

    // NullFilter allows even a failed disk. A healthy disk gets a verdict with no attributes at
    // all.
    EXPECT_TRUE(Core::NullFilter().apply(failed).isAllowed());
    EXPECT_TRUE(CombinedFilter().apply(healthy).isAllowed());
    EXPECT_EQ(attributeCount(CombinedFilter().apply(healthy)), 0);

    const FilterReturn refused = CombinedFilter().apply(failed);
    EXPECT_FALSE(refused.isAllowed());
    EXPECT_EQ(refused.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
              ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
    // A use count of 1 after apply shows that neither filter kept a copy of the device pointer.
    EXPECT_EQ(failed.use_count(), 1) << "the filter keeps no share of the device";
}

} // namespace
