// The controller-state filters: one verdict table over controller status,
// HBA mode, mixed port modes, online activation states and the encryption
// lock, each judged on the controller itself and on a SEP in one of its
// enclosures.

#include "SchemaTestSupport.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/FailedArrayController.h"
#include "schema/FilterControllerStatus.h"
#include "schema/FilterControllerStatusHBAMode.h"
#include "schema/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "schema/FilterOFAStatus.h"
#include "schema/OnlineFirmwareActivation.h"
#include "schema/PhysicalDrive.h"
#include "schema/SEP.h"
#include "schema/StorageEnclosure.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{

using DevicePtr = Common::shared_ptr<Core::Device>;
using SchemaTest::devicePath;
using SchemaTest::make;
using Attributes = std::vector<std::pair<const char*, const char*>>;

// Runs a table of controller attribute sets, with optional drives, through four filter classes and
// checks each verdict. Every verdict is judged twice: once on the controller itself and once on a
// SEP inside a storage enclosure below it. Which picks the filter for a row, and Case holds the
// controller attributes, the drives and the expected refusal reason. SetUp builds the tree root,
// controller, enclosure, then SEP and drives before each run. Each row is combined with a boolean
// that picks the device to judge, so the table shows that a device below a controller gets that
// controller's verdict. Two more tests cover a failed controller as the owner and a SEP with no
// controller above it.
enum class Which
{
    StatusNoLockCheck,
    HbaMode,
    OfaAllowPending,
    OfaRefusePending,
    Status,
};

// Makes a fresh filter for each Which. The OFA filter takes 0 for the lenient mode that lets an
// initiate-pending activation through, and 1 for the strict mode that refuses it, as the table
// rows show. Status, and any value not listed, fall to FilterControllerStatus, the only one of the
// four that refuses a locked controller.
std::unique_ptr<Core::Filter> filter(Which which)
{
    switch (which)
    {
    case Which::StatusNoLockCheck:
        return std::make_unique<Schema::FilterControllerStatusNoEncryptionLockoutCheck>();
    case Which::HbaMode:
        return std::make_unique<Schema::FilterControllerStatusHBAMode>();
    case Which::OfaAllowPending:
        return std::make_unique<Schema::FilterOFAStatus>(0);
    case Which::OfaRefusePending:
        return std::make_unique<Schema::FilterOFAStatus>(1);
    case Which::Status:
    default:
        return std::make_unique<Schema::FilterControllerStatus>();
    }
}

struct Case
{
    const char* name;
    Which which;
    // Name/value pairs set on the controller in order. An empty list leaves the controller with no
    // status at all.
    Attributes controller;
    // ATTR_NAME_STATUS and ATTR_NAME_DRIVE_PORTS_MATCH of drives below the
    // controller, in order (nullptr: attribute absent).
    std::vector<std::pair<const char*, const char*>> drives;
    // Empty: allowed.
    std::string reason;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

// Most rows start from a controller whose status is OK, so only the attribute added on top decides
// the verdict.
const Attributes ok{{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}};

// Takes base by value and appends to the copy, so shared lists such as ok and mixedCapable stay
// unchanged.
Attributes with(Attributes base, const char* name, const char* value)
{
    base.emplace_back(name, value);
    return base;
}

// A port mismatch on a drive is only checked on a controller that carries this supported flag; the
// MismatchIgnoredWithoutMixedSupport row shows it.
const Attributes mixedCapable =
    with(ok, ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
const char* const mismatch = ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE;

// The table pins down these rules. A missing status refuses just like a bad one. HBA mode refuses
// through either the mode value or the enabled flag. A mismatched drive refuses only when it is
// not failed and carries the match attribute. The HBA reason wins over a mismatch. An unknown
// activation state counts as running. The status reason comes before the lock reason.
const Case cases[] = {
    {"StatusOkAllows", Which::StatusNoLockCheck, ok, {}, ""},
    {"StatusNotOkRefuses",
     Which::StatusNoLockCheck,
     {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK}},
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
    {"NoStatusRefuses",
     Which::StatusNoLockCheck,
     {},
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
    {"LockIgnoredWithoutLockCheck",
     Which::StatusNoLockCheck,
     with(ok, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE),
     {},
     ""},
    {"HbaModeRefuses",
     Which::HbaMode,
     with(ok, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA),
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE},
    {"HbaModeEnabledRefusesWhateverTheMode",
     Which::HbaMode,
     with(with(ok, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_OSTRELARRAY),
          ATTR_NAME_HBA_MODE_ENABLED, ATTR_VALUE_HBA_MODE_ENABLED_TRUE),
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE},
    {"RaidModeAllows",
     Which::HbaMode,
     with(ok, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_OSTRELARRAY),
     {},
     ""},
    {"FailedMismatchedDriveIsPassedOver",
     Which::HbaMode,
     mixedCapable,
     {{ATTR_VALUE_STATUS_FAILED, mismatch}},
     ""},
    {"HealthyMismatchedDriveRefuses",
     Which::HbaMode,
     mixedCapable,
     {{ATTR_VALUE_STATUS_FAILED, mismatch}, {ATTR_VALUE_STATUS_OK, mismatch}},
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS},
    {"DriveWithoutPortMatchNeverRefuses",
     Which::HbaMode,
     mixedCapable,
     {{ATTR_VALUE_STATUS_OK, nullptr}},
     ""},
    {"MismatchIgnoredWithoutMixedSupport", Which::HbaMode, ok, {{ATTR_VALUE_STATUS_OK, mismatch}}, ""},
    {"HbaModeWinsOverMismatch",
     Which::HbaMode,
     with(mixedCapable, ATTR_NAME_HBA_MODE_ENABLED, ATTR_VALUE_HBA_MODE_ENABLED_TRUE),
     {{ATTR_VALUE_STATUS_OK, mismatch}},
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE},
    {"NoActivationStateAllows", Which::OfaRefusePending, ok, {}, ""},
    {"PendingAllowedByLenientFilter",
     Which::OfaAllowPending,
     with(ok, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING),
     {},
     ""},
    {"PendingRefusedByStrictFilter",
     Which::OfaRefusePending,
     with(ok, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING),
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
    {"DelayingAllowedByStrictFilter",
     Which::OfaRefusePending,
     with(ok, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING),
     {},
     ""},
    {"FlushingRefusedByLenientFilter",
     Which::OfaAllowPending,
     with(ok, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_FLUSHING),
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
    {"UnknownStateCountsAsRunning",
     Which::OfaAllowPending,
     with(ok, ATTR_NAME_OFA_STATUS, "SOMETHING_NEW"),
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
    {"LockedControllerRefused",
     Which::Status,
     with(ok, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE),
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED},
    {"StatusReasonBeforeLock",
     Which::Status,
     {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK},
      {ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE}},
     {},
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
    {"UnlockedControllerAllowed",
     Which::Status,
     with(ok, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE"),
     {},
     ""},
};

// The same verdict on the controller and on a SEP of one of its enclosures.
class ControllerStateFilter : public ::testing::TestWithParam<std::tuple<Case, bool>>
{
protected:
    // Drives are attached to the enclosure and not to the controller, so the port-mismatch rows
    // show that drives are found through the enclosure as well.
    void SetUp() override
    {
        const Case& c = std::get<0>(GetParam());
        m_controller = SchemaTest::attach(m_root, SchemaTest::controller());
        for (const auto& [name, value] : c.controller)
        {
            m_controller->setAttribute(Core::Attribute(name, value));
        }
        DevicePtr enclosure =
            SchemaTest::attach(m_controller, make<Schema::StorageEnclosure>(1, "SN", "SN10"));
        m_sep = SchemaTest::attach(enclosure, make<Schema::SEP>(devicePath("SEP", 7, "S7"), false, ""));
        // Each drive takes the next number, both in its path and as its drive number, so the
        // drives of one row differ in both.
        std::uint16_t number = 0;
        for (const auto& [status, match] : c.drives)
        {
            DevicePtr drive = make<Schema::PhysicalDrive>(devicePath("PD", number, "D"), number, 0);
            drive->setAttribute(Core::Attribute(ATTR_NAME_STATUS, status));
            // A null match leaves the attribute off. The DriveWithoutPortMatchNeverRefuses row
            // relies on this.
            if (match)
            {
                drive->setAttribute(Core::Attribute(ATTR_NAME_DRIVE_PORTS_MATCH, match));
            }
            SchemaTest::attach(enclosure, drive);
            ++number;
        }
    }

    // Set when the fixture is constructed, before SetUp attaches the controller to it.
    DevicePtr m_root = SchemaTest::root();
    DevicePtr m_controller;
    DevicePtr m_sep;
};

TEST_P(ControllerStateFilter, JudgesByTheOwningController)
{
    const auto& [c, onController] = GetParam();
    // Applies a new filter to the controller or to the SEP, as the row's boolean picks.
    const Core::FilterReturn verdict = filter(c.which)->apply(onController ? m_controller : m_sep);
    // An allowed verdict must have an empty reason and no reason comment. A refusal must have
    // both, and its reason must equal the row's.
    EXPECT_EQ(verdict.isAllowed(), c.reason.empty());
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON), c.reason);
    EXPECT_EQ(verdict.hasAttribute(ATTR_NAME_UNAVAILABLE_REASON_COMMENT), !c.reason.empty());
}

// Combine runs every row twice, and the name suffix tells the run on the controller from the run
// below it.
INSTANTIATE_TEST_SUITE_P(Verdicts, ControllerStateFilter,
                         ::testing::Combine(::testing::ValuesIn(cases), ::testing::Bool()),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_OnController" : "_BelowController");
                         });

// A failed controller whose status is NOT_OK still counts as the owner, so the status filter
// refuses a SEP below it.
TEST(ControllerStateFilter, AFailedControllerOwnsTheDevicesBelowIt)
{
    DevicePtr root = SchemaTest::root();
    DevicePtr failed = SchemaTest::attach(root, make<Schema::FailedArrayController>("K9"));
    failed->setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK));
    DevicePtr sep = SchemaTest::attach(failed, make<Schema::SEP>(devicePath("SEP", 1, "S1"), false, ""));
    EXPECT_FALSE(Schema::FilterControllerStatus().apply(sep).isAllowed());
}

// With no controller above the SEP, both status filters refuse while the HBA-mode and activation
// filters allow. isOfaRunning on a null pointer reports false.
TEST(ControllerStateFilter, WithoutAControllerOnlyTheStatusTestsRefuse)
{
    DevicePtr root = SchemaTest::root();
    DevicePtr sep = SchemaTest::attach(root, make<Schema::SEP>(devicePath("SEP", 1, "S1"), false, ""));
    EXPECT_FALSE(Schema::FilterControllerStatusNoEncryptionLockoutCheck().apply(sep).isAllowed());
    EXPECT_FALSE(Schema::FilterControllerStatus().apply(sep).isAllowed());
    EXPECT_TRUE(Schema::FilterControllerStatusHBAMode().apply(sep).isAllowed());
    EXPECT_TRUE(Schema::FilterOFAStatus(1).apply(sep).isAllowed());
    EXPECT_FALSE(Schema::isOfaRunning(DevicePtr()));
}

} // namespace
