#pragma once

#include "common/SharedPtr.h"
#include "core/DeviceSubscriber.h"

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Core
{

class Device;

// The candidates of association searches, found once and then looked up: the
// present devices of a type at or below a root, in the order of a downward
// DeviceFinder walk (each device before its children; a device marked deleted
// hides its subtree), and among them those whose attribute has a given value.
// The first question about a root walks its subtree once, for every type;
// later ones are answered from what that walk found, so the index only serves
// while the tree stands still (one association pass; see AssociationPass).
class CandidateIndex
{
public:
    // How an attribute's text is compared with the value looked up.
    enum Form : int
    {
        // The text exactly.
        AS_TEXT = 0,
        // The text without leading and trailing white space and NULs.
        TRIMMED = 1,
        // The text read as an unsigned decimal 16-bit number (Common::
        // stringToShort), compared with the number's decimal text.
        AS_NUMBER = 2,
    };

    // Positions in the list of all candidates of a root and type.
    using Positions = std::vector<std::size_t>;

    // The candidates of one root and type.
    class Candidates
    {
    public:
        Candidates(CandidateIndex& index, const Common::shared_ptr<Device>& root, const std::string& type);

        // The ATTR_NAME_TYPE text of the candidates.
        const std::string& type() const { return m_type; }
        // Every candidate, in walk order.
        const std::vector<Common::shared_ptr<Device>>& all() const;
        // The positions of every candidate that has the attribute with that
        // value in that form, in walk order; all of them, not only the first.
        const Positions& withAttribute(const std::string& name, const std::string& value,
                                       Form form = AS_TEXT) const;

    private:
        CandidateIndex& m_index;
        Common::shared_ptr<Device> m_root;
        std::string m_type;
    };

    CandidateIndex() = default;
    CandidateIndex(const CandidateIndex&) = delete;
    CandidateIndex& operator=(const CandidateIndex&) = delete;

    Candidates candidates(const Common::shared_ptr<Device>& root, const std::string& type);
    // Forgets every walk: the next question walks the tree again.
    void clear();

private:
    using Values = std::unordered_map<std::string, Positions>;

    struct OfType
    {
        std::vector<Common::shared_ptr<Device>> m_devices;
        // Per attribute name and form, the positions by value.
        std::map<std::pair<std::string, int>, Values> m_values;
    };

    // One walk of a root's subtree: the devices found, by type.
    struct Walk
    {
        // Held, so that no other device takes its address while the index
        // lives.
        Common::shared_ptr<Device> m_root;
        std::map<std::string, OfType> m_byType;
    };

    OfType& ofType(const Common::shared_ptr<Device>& root, const std::string& type);

    std::map<const Device*, Walk> m_walks;
};

} // namespace Core
