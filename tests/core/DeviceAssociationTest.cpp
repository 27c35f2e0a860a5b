/*
 * Tests device associations: named lists of devices that one device holds. Associations are built
 * through DeviceAssociationOperation, either directly with associate() or by associateWith(),
 * which walks candidate devices of a type below a root and asks an AssociationPredicate about each
 * device and candidate pair. The predicate's directions decide whether the device, the candidate
 * or both get the link, and the return value counts the links made. Candidates come from a walk of
 * their own or from an active AssociationPass's index. A predicate that also implements
 * CandidateNarrowing can limit them to chosen positions, and candidates are still asked once each
 * in walk order.
 */
#include "TestDevices.h"

#include "core/AssociationPass.h"
#include "core/DeviceAssociation.h"
#include "core/DeviceAssociationOperation.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/DeviceTypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using Core::DeviceAssociationOperation;
using CoreTest::Disk;
using CoreTest::KeyedDevice;
using CoreTest::Node;
using CoreTest::Root;
using Predicate = DeviceAssociationOperation::AssociationPredicate;

// The reference cast throws std::bad_cast for a device that is not a KeyedDevice.
std::string keyOf(const Device& device)
{
    return dynamic_cast<const KeyedDevice&>(device).key();
}

// The keys of the members of a device's association; empty without one.
std::vector<std::string> membersOf(const shared_ptr<Device>& device, const std::string& name)
{
    std::vector<std::string> keys;
    const shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
    if (association)
    {
        for (auto it = association->devicesBegin(); it != association->devicesEnd(); ++it)
        {
            keys.push_back(keyOf(**it));
        }
    }
    return keys;
}

// publish appends every time, duplicates included, while removeDevice matches by identity and
// removes one occurrence.
TEST(DeviceAssociation, ListsWhatIsPublishedAndRemovesByIdentity)
{
    const shared_ptr<Device> first(new Disk("PD:1"));
    const shared_ptr<Device> second(new Disk("PD:2"));
    const shared_ptr<Device> twin(new Disk("PD:1"));
    CoreTest::NamedOperation publisher;
    Core::DeviceAssociation association(ASSOCIATION_DATA_DRIVE);

    EXPECT_TRUE(publisher.publish(association, first));
    EXPECT_TRUE(publisher.publish(association, second));
    EXPECT_TRUE(publisher.publish(association, first)) << "no duplicate test here";
    EXPECT_EQ(association.getName(), ASSOCIATION_DATA_DRIVE);
    EXPECT_EQ(std::distance(association.devicesBegin(), association.devicesEnd()), 3);
    // One count belongs to the local first, and two to its two entries in the association.
    EXPECT_EQ(first.use_count(), 3) << "the association keeps its members alive";

    EXPECT_TRUE(association.removeDevice(twin) == association.devicesEnd())
        << "an equal device is not the same";
    // Only the first occurrence of first goes; the iterator returned points to the entry after it,
    // PD:2.
    const auto next = association.removeDevice(first);
    EXPECT_EQ(next->get(), second.get());
    std::vector<std::string> left;
    for (auto it = association.devicesBegin(); it != association.devicesEnd(); ++it)
    {
        left.push_back(keyOf(**it));
    }
    EXPECT_EQ(left, (std::vector<std::string>{"PD:2", "PD:1"}));
}

// Accepts the pairs whose candidate key is listed; remembers what it was
// asked.
class KeyPredicate : public Predicate
{
public:
    KeyPredicate(const std::string& name, int directions, std::set<std::string> keys)
        : Predicate(name, directions), m_keys(std::move(keys))
    {
    }

    // Records every pair before answering, so tests can check which pairs were asked and in what
    // order. The member is mutable because test() is const.
    bool test(shared_ptr<Device> device, shared_ptr<Device> candidate) const override
    {
        asked.emplace_back(keyOf(*device), keyOf(*candidate));
        return m_keys.count(keyOf(*candidate)) > 0;
    }

    mutable std::vector<std::pair<std::string, std::string>> asked;

private:
    std::set<std::string> m_keys;
};

// visit() does nothing; the tests call associate() and associateWith() directly.
class LinkDrives : public DeviceAssociationOperation
{
public:
    LinkDrives() : DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}
    std::string name() const override { return "OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE"; }
    Core::OperationReturn visit(Device&) override { return Core::OperationReturn(); }
};

// root - AC:1 (PD:1, PD:2, ARRAY:1, cage DC:1 (PD:3)) - HBA:1 (PD:4)
class Associations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = Root::make();
        ac = add(root, new Node(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "AC:1"));
        pd1 = add(ac, new Disk("PD:1"));
        pd2 = add(ac, new Disk("PD:2"));
        array = add(ac, new Node(ATTR_VALUE_TYPE_ARRAY, "ARRAY:1"));
        cage = add(ac, new Node(ATTR_VALUE_TYPE_DRIVE_CAGE, "DC:1"));
        pd3 = add(cage, new Disk("PD:3"));
        add(add(root, new Node(ATTR_VALUE_TYPE_HBA, "HBA:1")), new Disk("PD:4"));
    }

    // Associations hold their members, so they are all dropped before the root is released,
    // including the links the tests made in both directions.
    void TearDown() override
    {
        Common::list<Core::OperationReturn> results;
        root->ClearAssociations(results, true);
        root->release();
    }

    template <class T>
    static shared_ptr<Device> add(const shared_ptr<Device>& parent, T* device)
    {
        shared_ptr<Device> child(device);
        EXPECT_TRUE(parent->addDevice(child));
        return child;
    }

    LinkDrives operation;
    shared_ptr<Root> root;
    shared_ptr<Device> ac, pd1, pd2, array, cage, pd3;
};

// The first associate() creates the named association on the array, and later ones reuse it.
// Unlike publish, associate skips a device that is already a member.
TEST_F(Associations, AssociateAddsEachDeviceOnce)
{
    operation.associate(ASSOCIATION_DATA_DRIVE, array, pd1);
    const shared_ptr<Core::DeviceAssociation> created = array->GetAssociation(ASSOCIATION_DATA_DRIVE);
    operation.associate(ASSOCIATION_DATA_DRIVE, array, pd1);
    operation.associate(ASSOCIATION_DATA_DRIVE, array, pd2);
    operation.associate(ASSOCIATION_SPARE_DRIVE, array, pd3);

    EXPECT_EQ(array->GetAssociation(ASSOCIATION_DATA_DRIVE).get(), created.get());
    EXPECT_EQ(membersOf(array, ASSOCIATION_DATA_DRIVE), (std::vector<std::string>{"PD:1", "PD:2"}));
    EXPECT_EQ(membersOf(array, ASSOCIATION_SPARE_DRIVE), (std::vector<std::string>{"PD:3"}));
    EXPECT_FALSE(pd1->HasAssociation(ASSOCIATION_DATA_DRIVE)) << "one direction only";
}

TEST_F(Associations, MatchingLinksTheAcceptedPairsInTheAskedDirections)
{
    struct Case
    {
        const char* what;
        int directions;
        std::set<std::string> accepted;
        unsigned links;
        std::vector<std::string> onArray;
        std::vector<std::string> onPd3;
    };
    // Links are counted per direction, so two accepted drives both ways make 4. The value 3 asks
    // for both directions, as the five links of the predicate-list test show.
    const Case cases[] = {
        {"device gets it", Predicate::DEVICE_GETS_IT, {"PD:1", "PD:3"}, 2, {"PD:1", "PD:3"}, {}},
        {"candidate gets it", Predicate::CANDIDATE_GETS_IT, {"PD:3"}, 1, {}, {"ARRAY:1"}},
        {"both ways",
         Predicate::DEVICE_GETS_IT | Predicate::CANDIDATE_GETS_IT,
         {"PD:2", "PD:3"},
         4,
         {"PD:2", "PD:3"},
         {"ARRAY:1"}},
        {"nothing accepted", 3, {}, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Common::list<Core::OperationReturn> results;
        root->ClearAssociations(results, true);
        KeyPredicate predicate(ASSOCIATION_DATA_DRIVE, c.directions, c.accepted);

        // With a null root the candidates are every drive of the device's tree, including PD:4
        // below HBA:1.
        EXPECT_EQ(operation.associateWith(array, predicate, shared_ptr<Device>()), c.links);
        EXPECT_EQ(membersOf(array, ASSOCIATION_DATA_DRIVE), c.onArray);
        EXPECT_EQ(membersOf(pd3, ASSOCIATION_DATA_DRIVE), c.onPd3);
        EXPECT_EQ(array->HasAssociation(ASSOCIATION_DATA_DRIVE), !c.onArray.empty());
        // Every candidate is asked whether or not it is accepted; the array itself is no drive and
        // so never a candidate.
        EXPECT_EQ(predicate.asked,
                  (std::vector<std::pair<std::string, std::string>>{
                      {"ARRAY:1", "PD:1"}, {"ARRAY:1", "PD:2"}, {"ARRAY:1", "PD:3"}, {"ARRAY:1", "PD:4"}}))
            << "every drive of the tree, depth first";
    }
}

// With AC:1 as root and the cage deleted, the candidates are PD:1 and PD:2. PD:1 is asked about
// itself and, being accepted, links to itself.
TEST_F(Associations, CandidatesArePresentDevicesOfTheTypeBelowTheRoot)
{
    dynamic_cast<KeyedDevice&>(*cage).markDeleted();
    KeyPredicate predicate(ASSOCIATION_PORT_DEVICE, Predicate::DEVICE_GETS_IT, {"PD:1", "PD:3"});
    EXPECT_EQ(operation.associateWith(pd1, predicate, ac), 1u);
    EXPECT_EQ(predicate.asked,
              (std::vector<std::pair<std::string, std::string>>{{"PD:1", "PD:1"}, {"PD:1", "PD:2"}}))
        << "the device itself is asked about; nothing below a deleted device is";
    EXPECT_EQ(membersOf(pd1, ASSOCIATION_PORT_DEVICE), (std::vector<std::string>{"PD:1"}));

    KeyPredicate byType(ASSOCIATION_PORT_DEVICE, Predicate::DEVICE_GETS_IT, {"ARRAY:1"});
    // This overload takes the candidates' type explicitly, instead of the operation's
    // physical-drive type.
    EXPECT_EQ(operation.associateWith(ac, byType, ATTR_VALUE_TYPE_ARRAY, shared_ptr<Device>()), 1u);
    EXPECT_EQ(membersOf(ac, ASSOCIATION_PORT_DEVICE), (std::vector<std::string>{"ARRAY:1"}));
}

TEST_F(Associations, APredicateListSumsItsLinks)
{
    DeviceAssociationOperation::Predicates predicates;
    predicates.push_back(
        shared_ptr<Predicate>(new KeyPredicate(ASSOCIATION_DATA_DRIVE, 3, {"PD:1", "PD:2"})));
    predicates.push_back(shared_ptr<Predicate>(
        new KeyPredicate(ASSOCIATION_SPARE_DRIVE, Predicate::DEVICE_GETS_IT, {"PD:3"})));

    // Both ways for PD:1 and PD:2 gives 4 links, and one direction for PD:3 gives 1, so the sum is
    // 5.
    EXPECT_EQ(operation.associateWith(array, predicates, shared_ptr<Device>()), 5u);
    EXPECT_EQ(membersOf(array, ASSOCIATION_DATA_DRIVE), (std::vector<std::string>{"PD:1", "PD:2"}));
    EXPECT_EQ(membersOf(array, ASSOCIATION_SPARE_DRIVE), (std::vector<std::string>{"PD:3"}));
    EXPECT_EQ(membersOf(pd2, ASSOCIATION_DATA_DRIVE), (std::vector<std::string>{"ARRAY:1"}));
    EXPECT_EQ(operation.getRunFlags(), 7);
    EXPECT_EQ(operation.action(), Core::DeviceOperation::ACTION_ASSOCIATION);
}

// A KeyPredicate that narrows the candidates to those of some keys, named
// out of walk order and some of them twice.
class NarrowingKeyPredicate : public KeyPredicate, public DeviceAssociationOperation::CandidateNarrowing
{
public:
    NarrowingKeyPredicate(std::set<std::string> accepted, std::vector<std::string> narrowTo)
        : KeyPredicate(ASSOCIATION_DATA_DRIVE, Predicate::DEVICE_GETS_IT | Predicate::CANDIDATE_GETS_IT,
                       std::move(accepted)),
          m_narrowTo(std::move(narrowTo))
    {
    }

    // Returns the positions of each wanted key, in the order asked and repeats included. With
    // candidates PD:1 to PD:4 at positions 0 to 3, the list "PD:3", "PD:1", "PD:3", "PD:2" gives
    // 2, 0, 2, 1.
    std::optional<Core::CandidateIndex::Positions>
    narrow(const shared_ptr<Device>&, const Core::CandidateIndex::Candidates& candidates) const override
    {
        Core::CandidateIndex::Positions positions;
        for (const std::string& key : m_narrowTo)
        {
            for (std::size_t position = 0; position < candidates.all().size(); ++position)
            {
                if (keyOf(*candidates.all()[position]) == key)
                {
                    positions.push_back(position);
                }
            }
        }
        return positions;
    }

private:
    std::vector<std::string> m_narrowTo;
};

// Narrowed or not, inside a pass's index or with a walk of its own: the same
// links, made in walk order, each candidate asked about once.
TEST_F(Associations, NarrowedCandidatesAreAskedOnceInWalkOrder)
{
    struct Case
    {
        const char* what;
        bool inPass;
        // When set, the predicate narrows to these keys; when empty, every candidate is asked.
        std::optional<std::vector<std::string>> narrowTo;
        std::vector<std::string> asked;
    };
    const std::vector<std::string> everyDrive{"PD:1", "PD:2", "PD:3", "PD:4"};
    const Case cases[] = {
        {"every candidate", false, std::nullopt, everyDrive},
        {"every candidate, in a pass", true, std::nullopt, everyDrive},
        {"narrowed",
         false,
         std::vector<std::string>{"PD:3", "PD:1", "PD:3", "PD:2"},
         {"PD:1", "PD:2", "PD:3"}},
        {"narrowed, in a pass",
         true,
         std::vector<std::string>{"PD:3", "PD:1", "PD:3", "PD:2"},
         {"PD:1", "PD:2", "PD:3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Common::list<Core::OperationReturn> results;
        root->ClearAssociations(results, true);
        // Held in an optional so that a pass exists only in the cases that want one and ends with
        // each iteration.
        std::optional<Core::AssociationPass> pass;
        if (c.inPass)
        {
            pass.emplace();
        }
        // Accepting PD:1 and PD:3 both ways gives four links in every case.
        const std::set<std::string> accepted{"PD:3", "PD:1"};
        std::vector<std::pair<std::string, std::string>> asked;
        if (c.narrowTo)
        {
            NarrowingKeyPredicate predicate(accepted, *c.narrowTo);
            // Narrowed to positions 2, 0, 2, 1, the drives are still asked in the order PD:1,
            // PD:2, PD:3, each once, and PD:4 not at all.
            EXPECT_EQ(operation.associateWith(array, predicate, shared_ptr<Device>()), 4u);
            asked = predicate.asked;
        }
        else
        {
            KeyPredicate predicate(ASSOCIATION_DATA_DRIVE, 3, accepted);
            EXPECT_EQ(operation.associateWith(array, predicate, shared_ptr<Device>()), 4u);
            asked = predicate.asked;
        }
        std::vector<std::pair<std::string, std::string>> expected;
        for (const std::string& key : c.asked)
        {
            expected.emplace_back("ARRAY:1", key);
        }
        EXPECT_EQ(asked, expected);
        // Members follow walk order, not the order in which the narrowing named them.
        EXPECT_EQ(membersOf(array, ASSOCIATION_DATA_DRIVE), (std::vector<std::string>{"PD:1", "PD:3"}));
        EXPECT_EQ(membersOf(pd3, ASSOCIATION_DATA_DRIVE), (std::vector<std::string>{"ARRAY:1"}));
    }
}

// A device with no parent and a null root has no tree to search, so no predicate call is made and
// no link is counted.
TEST(AssociationsWithoutRoot, NoRootNoCandidates)
{
    const shared_ptr<Device> lone(new Disk("PD:1"));
    LinkDrives operation;
    KeyPredicate predicate(ASSOCIATION_DATA_DRIVE, 3, {"PD:1"});
    EXPECT_EQ(operation.associateWith(lone, predicate, shared_ptr<Device>()), 0u);
    EXPECT_TRUE(predicate.asked.empty());
}

} // namespace
