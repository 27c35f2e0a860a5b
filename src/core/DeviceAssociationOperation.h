#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"
#include "core/CandidateIndex.h"
#include "core/DeviceAssociationPublisher.h"
#include "core/DeviceOperation.h"

#include <optional>
#include <string>

namespace Core
{

class Device;

// Base of the association operations. A concrete operation supplies its name
// and a visit that builds its predicates and calls associateWith on the
// visited device; this class pairs the device with every candidate of the
// tree and links each pair its predicate accepts.
class DeviceAssociationOperation : public DeviceOperation, public DeviceAssociationPublisher
{
public:
    // The pair test of one association: its name, the directions in which a
    // matching pair is linked, and the test.
    class AssociationPredicate
    {
    public:
        enum Direction : int
        {
            // The candidate gets the association, listing the device.
            CANDIDATE_GETS_IT = 0x1,
            // The device gets the association, listing the candidate.
            DEVICE_GETS_IT = 0x2,
        };

        AssociationPredicate(const std::string& name, int directions) : m_name(name), m_directions(directions)
        {
        }
        virtual ~AssociationPredicate() = default;

        // Whether the pair belongs to the association; no other effect.
        virtual bool test(Common::shared_ptr<Device> device, Common::shared_ptr<Device> candidate) const = 0;

        std::string getName() const { return m_name; }
        int getDirections() const { return m_directions; }

    private:
        std::string m_name;
        int m_directions;
    };

    using Predicates = Common::list<Common::shared_ptr<AssociationPredicate>>;

    // A second base of a predicate that can tell, from the device alone,
    // which candidates may pass its test: a search then tests those only,
    // instead of every candidate. A predicate without it is asked about
    // every candidate.
    class CandidateNarrowing
    {
    public:
        virtual ~CandidateNarrowing() = default;

        // The positions in candidates.all() of the candidates that may pass
        // the test with the device (in any order, repeats allowed); every
        // candidate left out must be one the test refuses. None: every
        // candidate is tested.
        virtual std::optional<CandidateIndex::Positions>
        narrow(const Common::shared_ptr<Device>& device,
               const CandidateIndex::Candidates& candidates) const = 0;
    };

    // Candidates are the devices whose ATTR_NAME_TYPE is the candidate type
    // (an ATTR_VALUE_TYPE_ text; may be empty).
    explicit DeviceAssociationOperation(const std::string& candidateType);
    ~DeviceAssociationOperation() override = default;

    EnAction action() const override { return ACTION_ASSOCIATION; }

    // Makes `to` a member of the association `name` of `from`: added to an
    // existing one unless that very device is listed already, else in a new
    // association handed to `from`.
    void associate(const std::string& name, Common::shared_ptr<Device> from, Common::shared_ptr<Device> to);
    // Tests the device against every present device of the candidate type in
    // the tree of root, depth first, and links each accepted pair in the
    // predicate's directions. An empty root is found upwards from the device
    // (the device of type ATTR_VALUE_TYPE_MOD_ROOT). Answers the number of
    // links made. The candidates come from the index of the association pass
    // in progress (AssociationPass), else from a walk of their own; a
    // predicate that narrows the candidates is asked about those alone, in
    // the same order.
    unsigned associateMatching(Common::shared_ptr<Device> device, const AssociationPredicate& predicate,
                               const std::string& candidateType, Common::shared_ptr<Device> root);
    // associateMatching with the operation's own candidate type.
    unsigned associateWith(Common::shared_ptr<Device> device, const AssociationPredicate& predicate,
                           Common::shared_ptr<Device> root);
    unsigned associateWith(Common::shared_ptr<Device> device, const AssociationPredicate& predicate,
                           const std::string& candidateType, Common::shared_ptr<Device> root);
    // Every predicate in order, with the root found once; the sum of links.
    unsigned associateWith(Common::shared_ptr<Device> device, const Predicates& predicates,
                           Common::shared_ptr<Device> root);

private:
    static Common::shared_ptr<Device> findRoot(Common::shared_ptr<Device> device);

    std::string m_candidateType;
};

} // namespace Core
