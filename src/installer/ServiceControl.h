#pragma once

#include "installer/ServiceDatabaseLock.h"
#include "xml/CStr.h"

#include <cstdint>

// One service of a machine (empty: this one): start, stop, control, create
// and remove it, and read its registry state. Every operation opens the
// service when it needs it and closes it again before it returns; results
// are 1 (or true) for success and 0 (or false) for failure.
class ServiceControl
{
public:
    // Status polls of a start or stop, 100 ms apart.
    static constexpr int StatePolls = 600;
    static constexpr unsigned StatePollMs = 100;

    ServiceControl();
    explicit ServiceControl(const CStr& serviceName);
    ServiceControl(const CStr& machine, const CStr& serviceName);
    ServiceControl(const ServiceControl&) = delete;
    ServiceControl& operator=(const ServiceControl&) = delete;
    ~ServiceControl();

    int open();
    int close();
    int start();
    // 1 when the stop was accepted and the service stopped within the polls.
    int stop();
    // Sends the control code; the service's state in state when given.
    int control(std::uint32_t code, std::uint32_t* state);
    int create(const CStr& displayName, const CStr& executablePath, std::uint32_t serviceType,
               std::uint32_t startType, const CStr& loadOrderGroup, const CStr& dependencies);
    // A running service without force is only disabled.
    int remove(bool force);
    bool isRunning();
    bool isInstalled();
    bool isDisabled();
    int disable();
    int setStartType(std::uint32_t startType);
    bool isPendingDeletion();
    bool hasLegacyEnumKey();
    bool hasLegacyInstance();
    bool hasEnumInstances();
    // Removes the service's root-enumerated legacy device of the class.
    int removeLegacyDevice(const CStr& className);

    const CStr& name() const { return m_name; }
    std::uint32_t lastError() const { return m_lastError; }

private:
    CStr serviceKeyPath() const;
    CStr legacyKeyPath() const;
    bool queryState(std::uint32_t& state);

    CStr m_name;
    bool m_open = false;
    ServiceDatabaseLock m_manager;
    CStr m_machine;
    std::uint32_t m_lastError = 0;
};
