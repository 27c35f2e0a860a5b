#pragma once

#include "platform/SystemSetup.h"
#include "xml/CStr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One present device of a device-information set. Copies share the set's
// device record; destroying one releases nothing.
class W2KDEVINST
{
public:
    W2KDEVINST() = default;
    W2KDEVINST(std::shared_ptr<const std::vector<Platform::SetupDevice>> set, std::size_t index);
    virtual ~W2KDEVINST() = default;

    // The device's hardware-id list as the system stores it (ids each ended
    // by a zero unit, then an empty one); nothing for an empty entry.
    std::optional<std::u16string> hardwareIds() const;
    const Platform::SetupDevice* device() const;

private:
    std::shared_ptr<const std::vector<Platform::SetupDevice>> m_set;
    std::size_t m_index = 0;
};

// The Plug and Play devices present on the machine, and their hardware ids.
class CWin2000DeviceList
{
public:
    // The buffer findDevice reads each device's ids into.
    static constexpr std::size_t FindBufferBytes = 4096;

    CWin2000DeviceList() = default;
    virtual ~CWin2000DeviceList();

    // The present devices of every setup class.
    void enumerate();
    // The present devices of the class (by name or class identifier), or of
    // every class when none is given.
    void openDeviceSet(const std::optional<CStr>& setupClass);
    std::size_t count() const { return m_devices.size(); }
    // Reads the device's hardware-id list into the buffer (size in bytes):
    // 1 with the size copied, or 0 with the size it needs when there is no
    // buffer or it is too small; 0 without a size or for an index past the
    // end.
    int getHardwareIds(std::size_t index, char16_t* buffer, std::uint32_t* size) const;
    // One id per device that contains the id (upper-cased, as compared),
    // from the bytes its list filled and no further:
    // the first one without "&REV" and "&CC", replaced by a later one only
    // when that has the id's length. Empty when none was found.
    std::vector<CStr> findDevice(const CStr& id) const;
    void destroyDeviceSets();

private:
    std::vector<std::shared_ptr<const std::vector<Platform::SetupDevice>>> m_sets;
    std::vector<W2KDEVINST> m_devices;
};
