// The candidates of association searches: found once per root and type, in
// the order of a downward finder walk, and looked up by attribute value.
#include "TestDevices.h"

#include "core/AssociationPass.h"
#include "core/CandidateIndex.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::CandidateIndex;
using Core::Device;
using CoreTest::Disk;
using CoreTest::KeyedDevice;
using CoreTest::Node;
using CoreTest::Root;
using Attributes = std::map<std::string, std::string>;

// root - AC:1 (PD:1, PD:2, cage DC:1 (PD:3), cage DC:2 deleted (PD:4)) - HBA:1 (PD:5)
class CandidateIndexTest : public ::testing::Test
{
protected:
    // PD:1 and PD:2 carry blanks around the serial number for the TRIMMED form, and PD:1 and PD:3
    // carry "7" and "07" for the AS_NUMBER form. PD:2 alone has a WWID, set to the empty text.
    // PD:4 sits below a deleted cage, and PD:5 sits outside AC:1.
    void SetUp() override
    {
        root = Root::make();
        ac = add(root, new Node(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "AC:1"), {});
        add(ac, new Disk("PD:1"), {{ATTR_NAME_SERIAL_NUMBER, " SN1"}, {ATTR_NAME_DEVICE_NUMBER, "7"}});
        add(ac, new Disk("PD:2"), {{ATTR_NAME_SERIAL_NUMBER, "SN1 "}, {ATTR_NAME_WWID, ""}});
        const shared_ptr<Device> cage = add(ac, new Node(ATTR_VALUE_TYPE_DRIVE_CAGE, "DC:1"), {});
        add(cage, new Disk("PD:3"), {{ATTR_NAME_SERIAL_NUMBER, "SN1"}, {ATTR_NAME_DEVICE_NUMBER, "07"}});
        deletedCage = add(ac, new Node(ATTR_VALUE_TYPE_DRIVE_CAGE, "DC:2"), {});
        add(deletedCage, new Disk("PD:4"), {{ATTR_NAME_SERIAL_NUMBER, "SN1"}});
        // Only the cage is marked deleted; PD:4 itself stays present, so any exclusion of PD:4
        // comes from the walk not descending below a deleted device.
        dynamic_cast<KeyedDevice&>(*deletedCage).markDeleted();
        add(add(root, new Node(ATTR_VALUE_TYPE_HBA, "HBA:1"), {}), new Disk("PD:5"),
            {{ATTR_NAME_SERIAL_NUMBER, "SN1"}});
    }

    void TearDown() override { root->release(); }

    // Sets the attributes before linking the child. Addition is expected to succeed, and the child
    // is returned so that calls can nest, as with HBA:1 and PD:5.
    template <class T>
    static shared_ptr<Device> add(const shared_ptr<Device>& parent, T* device, const Attributes& attributes)
    {
        shared_ptr<Device> child(device);
        for (const auto& [name, value] : attributes)
        {
            child->setAttribute(Core::Attribute(name, value));
        }
        EXPECT_TRUE(parent->addDevice(child));
        return child;
    }

    // Maps positions into candidates.all() back to device keys, in the order given; at() throws on
    // a position out of range, which fails the test.
    static std::vector<std::string> keysAt(const CandidateIndex::Candidates& candidates,
                                           const CandidateIndex::Positions& positions)
    {
        std::vector<std::string> keys;
        for (const std::size_t position : positions)
        {
            keys.push_back(dynamic_cast<const KeyedDevice&>(*candidates.all().at(position)).key());
        }
        return keys;
    }

    // Builds the positions 0 to n-1, so the keys come back in stored order.
    static std::vector<std::string> keysOf(const CandidateIndex::Candidates& candidates)
    {
        CandidateIndex::Positions every(candidates.all().size());
        for (std::size_t position = 0; position < every.size(); ++position)
        {
            every[position] = position;
        }
        return keysAt(candidates, every);
    }

    shared_ptr<Root> root;
    shared_ptr<Device> ac, deletedCage;
};

TEST_F(CandidateIndexTest, AnswersEveryCandidateOfTheValueInWalkOrder)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* value;
        CandidateIndex::Form form;
        std::vector<std::string> found;
    };
    // In AS_TEXT form only PD:3 holds "SN1" exactly, since PD:4 is below the deleted cage and PD:5
    // is outside AC:1. TRIMMED strips the candidate's blanks but not the query's, and AS_NUMBER
    // treats "7" and "07" as the same number.
    const Case cases[] = {
        {"the exact text", ATTR_NAME_SERIAL_NUMBER, "SN1", CandidateIndex::AS_TEXT, {"PD:3"}},
        {"blanks around the text",
         ATTR_NAME_SERIAL_NUMBER,
         "SN1",
         CandidateIndex::TRIMMED,
         {"PD:1", "PD:2", "PD:3"}},
        {"blanks are not dropped from the value",
         ATTR_NAME_SERIAL_NUMBER,
         " SN1",
         CandidateIndex::TRIMMED,
         {}},
        {"the number of the text", ATTR_NAME_DEVICE_NUMBER, "7", CandidateIndex::AS_NUMBER, {"PD:1", "PD:3"}},
        {"an empty text is a value", ATTR_NAME_WWID, "", CandidateIndex::AS_TEXT, {"PD:2"}},
        {"no device has it", ATTR_NAME_SERIAL_NUMBER, "SN2", CandidateIndex::TRIMMED, {}},
    };
    CandidateIndex index;
    // Candidates of one type below AC:1; the index walks once per root and type.
    const CandidateIndex::Candidates drives = index.candidates(ac, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    EXPECT_EQ(drives.type(), ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    EXPECT_EQ(keysOf(drives), (std::vector<std::string>{"PD:1", "PD:2", "PD:3"}))
        << "present drives below the root, depth first; none below a deleted device";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keysAt(drives, drives.withAttribute(c.name, c.value, c.form)), c.found);
    }
    // From the top of the tree the HBA's drive PD:5 joins, after those of AC:1.
    EXPECT_EQ(keysOf(index.candidates(root, ATTR_VALUE_TYPE_PHYSICAL_DRIVE)),
              (std::vector<std::string>{"PD:1", "PD:2", "PD:3", "PD:5"}));
    // A null root yields an empty candidate list rather than an error.
    EXPECT_TRUE(index.candidates(shared_ptr<Device>(), ATTR_VALUE_TYPE_PHYSICAL_DRIVE).all().empty());
}

// The index stands for the tree as the pass found it; a re-enumeration
// started within the pass may change the tree, so the pass forgets it.
TEST_F(CandidateIndexTest, APassStartedWithinAPassMakesItWalkAgain)
{
    // Outside any AssociationPass no index exists.
    EXPECT_EQ(Core::AssociationPass::index(), nullptr);
    {
        // The pass object makes an index available through AssociationPass::index() for as long as
        // it lives.
        const Core::AssociationPass pass;
        CandidateIndex* index = Core::AssociationPass::index();
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(keysOf(index->candidates(ac, ATTR_VALUE_TYPE_PHYSICAL_DRIVE)).size(), 3u);

        // The cage is undeleted, but the cached list of three is still returned.
        dynamic_cast<KeyedDevice&>(*deletedCage).markDeleted(false);
        EXPECT_EQ(keysOf(index->candidates(ac, ATTR_VALUE_TYPE_PHYSICAL_DRIVE)).size(), 3u)
            << "found once per pass";
        {
            // A nested pass puts its own index in place while it lives.
            const Core::AssociationPass inner;
            EXPECT_NE(Core::AssociationPass::index(), index);
        }
        // When the inner pass ends, the outer index is back.
        EXPECT_EQ(Core::AssociationPass::index(), index);
        // The outer index walks again after the inner pass, so PD:4 below the undeleted cage now
        // appears.
        EXPECT_EQ(keysOf(index->candidates(ac, ATTR_VALUE_TYPE_PHYSICAL_DRIVE)),
                  (std::vector<std::string>{"PD:1", "PD:2", "PD:3", "PD:4"}));
    }
    // Ending the outer pass leaves no index at all.
    EXPECT_EQ(Core::AssociationPass::index(), nullptr);
}

} // namespace
