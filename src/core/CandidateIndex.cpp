/*
 * Answers candidate questions from a cache. ofType walks a root's subtree once and files each
 * typed device under its type text. On its first call for an attribute name and form,
 * withAttribute builds a map from formed text to positions. Candidates is only a handle of index,
 * root and type, and the references it returns last until clear.
 */
#include "core/CandidateIndex.h"

#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"

namespace Core
{

using Common::shared_ptr;

namespace
{

std::string inForm(const std::string& text, int form)
{
    switch (form)
    {
    case CandidateIndex::TRIMMED:
        return Common::trim(text);
    case CandidateIndex::AS_NUMBER:
        // Example: "0042" is read as 42 and compared as "42".
        return std::to_string(Common::stringToShort(text));
    default:
        return text;
    }
}

} // namespace

CandidateIndex::Candidates::Candidates(CandidateIndex& index, const shared_ptr<Device>& root,
                                       const std::string& type)
    : m_index(index), m_root(root), m_type(type)
{
}

const std::vector<shared_ptr<Device>>& CandidateIndex::Candidates::all() const
{
    return m_index.ofType(m_root, m_type).m_devices;
}

const CandidateIndex::Positions&
CandidateIndex::Candidates::withAttribute(const std::string& name, const std::string& value, Form form) const
{
    // Returned for a value no candidate has, so the returned reference is always valid.
    static const Positions none;
    OfType& ofType = m_index.ofType(m_root, m_type);
    auto values = ofType.m_values.find({name, form});
    if (values == ofType.m_values.end())
    {
        values = ofType.m_values.emplace(std::make_pair(name, static_cast<int>(form)), Values()).first;
        for (std::size_t position = 0; position < ofType.m_devices.size(); ++position)
        {
            const Device& device = *ofType.m_devices[position];
            if (device.hasAttribute(name))
            {
                values->second[inForm(device.getAttributeString(name), form)].push_back(position);
            }
        }
    }
    // The value is looked up as given, so it must already be in the form: "42", not "0042", for
    // AS_NUMBER.
    const auto found = values->second.find(value);
    return found == values->second.end() ? none : found->second;
}

CandidateIndex::Candidates CandidateIndex::candidates(const shared_ptr<Device>& root, const std::string& type)
{
    return Candidates(*this, root, type);
}

void CandidateIndex::clear()
{
    m_walks.clear();
}

CandidateIndex::OfType& CandidateIndex::ofType(const shared_ptr<Device>& root, const std::string& type)
{
    auto walk = m_walks.find(root.get());
    if (walk == m_walks.end())
    {
        // Keyed by the root's address; the shared pointer kept in the walk holds the root alive.
        walk = m_walks.emplace(root.get(), Walk{root, {}}).first;
        // Every present device, in walk order, under its type: the devices
        // that a finder for that type would find.
        DeviceList walked;
        DeviceFinder(root).find(walked, DeviceFinder::MODE_DOWN);
        for (const shared_ptr<Device>& device : walked)
        {
            if (device->hasAttribute(ATTR_NAME_TYPE))
            {
                // A device without an ATTR_NAME_TYPE attribute is in no type's list.
                walk->second.m_byType[device->getAttributeString(ATTR_NAME_TYPE)].m_devices.push_back(device);
            }
        }
    }
    // An unknown type gets an empty entry here, so all() for it is empty rather than missing.
    return walk->second.m_byType[type];
}

} // namespace Core
