/*
 * Takes snapshots of the present setup devices, either all of them or only those whose class name
 * or class GUID matches without regard to case. Each device is reached through a handle that
 * shares ownership of its snapshot and holds its index in it. getHardwareIds copies a device's
 * hardware-ID multi-string into a caller buffer, and findDevice scans every handle for an ID that
 * contains a search string. destroyDeviceSets drops all handles and snapshots.
 */
#include "installer/CWin2000DeviceList.h"

#include <algorithm>

W2KDEVINST::W2KDEVINST(std::shared_ptr<const std::vector<Platform::SetupDevice>> set, std::size_t index)
    : m_set(std::move(set)), m_index(index)
{
}

const Platform::SetupDevice* W2KDEVINST::device() const
{
    // A missing snapshot or an index past its end yields null, not an error.
    return m_set && m_index < m_set->size() ? &(*m_set)[m_index] : nullptr;
}

std::optional<std::u16string> W2KDEVINST::hardwareIds() const
{
    const Platform::SetupDevice* found = device();
    if (found == nullptr || found->hardwareIds.empty())
    {
        return std::nullopt;
    }
    return found->hardwareIds;
}

CWin2000DeviceList::~CWin2000DeviceList()
{
    destroyDeviceSets();
}

void CWin2000DeviceList::enumerate()
{
    openDeviceSet(std::nullopt);
}

void CWin2000DeviceList::openDeviceSet(const std::optional<CStr>& setupClass)
{
    auto set = std::make_shared<std::vector<Platform::SetupDevice>>();
    for (Platform::SetupDevice& device : Platform::SystemSetup::backend()->presentDevices())
    {
        // Without a class every present device is kept; otherwise either the class name or the
        // class GUID may match.
        if (!setupClass || CStr(device.className).compareNoCase(setupClass->c_str()) == 0 ||
            CStr(device.classGuid).compareNoCase(setupClass->c_str()) == 0)
        {
            set->push_back(std::move(device));
        }
    }
    m_sets.push_back(set);
    for (std::size_t index = 0; index < set->size(); ++index)
    {
        m_devices.emplace_back(set, index);
    }
}

int CWin2000DeviceList::getHardwareIds(std::size_t index, char16_t* buffer, std::uint32_t* size) const
{
    if (size == nullptr || index >= m_devices.size())
    {
        return 0;
    }
    const std::optional<std::u16string> ids = m_devices[index].hardwareIds();
    if (!ids)
    {
        *size = 0;
        return 0;
    }
    // The size is in bytes, so 10 UTF-16 units need 20; a null or too small buffer returns 0 with
    // this size written back so the caller can retry.
    const auto needed = static_cast<std::uint32_t>(ids->size() * sizeof(char16_t));
    if (buffer == nullptr || *size < needed)
    {
        *size = needed;
        return 0;
    }
    std::copy(ids->begin(), ids->end(), buffer);
    *size = needed;
    return 1;
}

std::vector<CStr> CWin2000DeviceList::findDevice(const CStr& id) const
{
    CStr wanted = id;
    wanted.makeUpper();
    std::vector<CStr> found;
    std::vector<char16_t> buffer(FindBufferBytes / sizeof(char16_t));
    for (std::size_t index = 0; index < m_devices.size(); ++index)
    {
        // The size must be reset before each device because getHardwareIds overwrites it; IDs
        // longer than FindBufferBytes are skipped.
        auto size = static_cast<std::uint32_t>(FindBufferBytes);
        if (getHardwareIds(index, buffer.data(), &size) == 0)
        {
            continue;
        }
        const std::size_t units = size / sizeof(char16_t);
        std::optional<CStr> taken;
        // An empty string, i.e. the double terminator, ends the list.
        for (std::size_t at = 0; at < units && buffer[at] != u'\0';)
        {
            const std::size_t end = std::find(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                                              buffer.begin() + static_cast<std::ptrdiff_t>(units), u'\0') -
                                    buffer.begin();
            CStr candidate(std::u16string(buffer.data() + at, end - at));
            candidate.makeUpper();
            at = end + 1;
            if (candidate.find(wanted) == std::u16string::npos)
            {
                continue;
            }
            // The first matching ID without "&REV" or "&CC" is kept. A later match replaces it
            // only if it is exactly as long as the search string, which means it equals it.
            if (!taken)
            {
                if (candidate.find(u"&REV") == std::u16string::npos &&
                    candidate.find(u"&CC") == std::u16string::npos)
                {
                    taken = candidate;
                }
            }
            else if (candidate.size() == wanted.size())
            {
                taken = candidate;
            }
        }
        if (taken)
        {
            found.push_back(*taken);
        }
    }
    return found;
}

void CWin2000DeviceList::destroyDeviceSets()
{
    m_devices.clear();
    m_sets.clear();
}
