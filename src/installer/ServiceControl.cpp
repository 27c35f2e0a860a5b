/*
 * Manages one named service on this or another machine: its state is read and changed through the
 * system-setup backend, its start setting and delete flag through RegistryKey under the Services
 * key, and its root-enumerated device keys under "Enum\Root\LEGACY_" followed by the name in upper
 * case. Most public methods call open(), which checks the service exists by querying its state,
 * and close() afterwards, so no handle is kept between calls. start and stop poll the state
 * StatePolls times at StatePollMs intervals. m_lastError holds the host code of the last backend
 * call.
 */
#include "installer/ServiceControl.h"

#include "installer/RegistryKey.h"

#include "platform/Clock.h"
#include "platform/SystemSetup.h"

namespace
{

constexpr std::uint32_t DisabledStart = 4;

CStr upper(CStr text)
{
    // Gives the upper-case form used in the legacy key names, as "mysvc" giving LEGACY_MYSVC.
    text.makeUpper();
    return text;
}

} // namespace

ServiceControl::ServiceControl() = default;

ServiceControl::ServiceControl(const CStr& serviceName) : m_name(serviceName)
{
    m_manager.open();
}

ServiceControl::ServiceControl(const CStr& machine, const CStr& serviceName) : m_machine(machine)
{
    m_manager.setMachineName(machine);
    // The name is kept only when the remote manager opens; otherwise m_name stays empty and every
    // later open() fails.
    if (m_manager.open())
    {
        m_name = serviceName;
    }
}

ServiceControl::~ServiceControl()
{
    close();
}

CStr ServiceControl::serviceKeyPath() const
{
    return CStr(u"System\\CurrentControlSet\\Services\\" + m_name);
}

CStr ServiceControl::legacyKeyPath() const
{
    return CStr(u"System\\CurrentControlSet\\Enum\\Root\\LEGACY_" + upper(m_name));
}

int ServiceControl::open()
{
    if (m_open)
    {
        return 1;
    }
    // The manager is reopened here because close() closes it, as every method does when it
    // finishes.
    if (!m_manager.open() || m_name.empty())
    {
        return 0;
    }
    std::uint32_t state = 0;
    m_lastError = Platform::SystemSetup::backend()->queryServiceState(m_machine, m_name, state);
    // The service counts as open only when its state can be queried, which also confirms that it
    // exists.
    m_open = m_lastError == 0;
    return m_open ? 1 : 0;
}

int ServiceControl::close()
{
    m_open = false;
    m_manager.close();
    return 1;
}

bool ServiceControl::queryState(std::uint32_t& state)
{
    m_lastError = Platform::SystemSetup::backend()->queryServiceState(m_machine, m_name, state);
    return m_lastError == 0;
}

int ServiceControl::start()
{
    // A service that is already running is left alone and no wait is made.
    if (isRunning())
    {
        return 1;
    }
    if (open() == 0)
    {
        return 0;
    }
    m_lastError = Platform::SystemSetup::backend()->startService(m_machine, m_name);
    const int started = m_lastError == 0 ? 1 : 0;
    std::uint32_t state = 0;
    // The wait ends at the first failed query or once the service runs; the result only reflects
    // the start request, not whether it reached the running state.
    for (int poll = 0;
         started != 0 && poll < StatePolls && queryState(state) && state != Platform::ServiceState::Running;
         ++poll)
    {
        Platform::Clock::sleepMs(StatePollMs);
    }
    close();
    return started;
}

int ServiceControl::stop()
{
    if (open() == 0)
    {
        return 0;
    }
    std::uint32_t state = 0;
    m_lastError = Platform::SystemSetup::backend()->controlService(m_machine, m_name,
                                                                   Platform::ServiceControlCode::Stop, state);
    int result = m_lastError == 0 ? 1 : 0;
    if (result != 0)
    {
        // The wait is bounded like the start's; a service still not stopped
        // after it has not been stopped.
        // A service marked for deletion goes when it stops.
        constexpr std::uint32_t NoSuchService = 1060;
        // A service already stopped by the control call needs no wait.
        bool stopped = state == Platform::ServiceState::Stopped;
        for (int poll = 0; !stopped && poll < StatePolls; ++poll)
        {
            Platform::Clock::sleepMs(StatePollMs);
            stopped =
                queryState(state) ? state == Platform::ServiceState::Stopped : m_lastError == NoSuchService;
        }
        result = stopped ? 1 : 0;
    }
    close();
    return result;
}

int ServiceControl::control(std::uint32_t code, std::uint32_t* state)
{
    if (open() == 0)
    {
        return 0;
    }
    std::uint32_t local = 0;
    // A null state pointer sends the reported state to a local variable that is then discarded.
    m_lastError =
        Platform::SystemSetup::backend()->controlService(m_machine, m_name, code, state ? *state : local);
    close();
    return m_lastError == 0 ? 1 : 0;
}

int ServiceControl::create(const CStr& displayName, const CStr& executablePath, std::uint32_t serviceType,
                           std::uint32_t startType, const CStr& loadOrderGroup, const CStr& dependencies)
{
    // The manager's database lock is taken around service creation and released before the result
    // is returned.
    if (!m_manager.open() || m_name.empty() || !m_manager.lock())
    {
        return 0;
    }
    Platform::ServiceConfig config;
    config.name = m_name;
    config.displayName = displayName;
    config.executablePath = executablePath;
    config.serviceType = serviceType;
    config.startType = startType;
    config.loadOrderGroup = loadOrderGroup;
    config.dependencies = dependencies;
    m_lastError = Platform::SystemSetup::backend()->createService(m_machine, config);
    m_manager.unlock();
    close();
    return m_lastError == 0 ? 1 : 0;
}

int ServiceControl::remove(bool force)
{
    if (isRunning() && !force)
    {
        // A running service is only disabled, and the result of that is returned, unless removal
        // is forced.
        return disable();
    }
    // A service that cannot be opened leaves the result at 1, since there is nothing to delete.
    int result = 1;
    if (open() != 0)
    {
        m_lastError = Platform::SystemSetup::backend()->deleteService(m_machine, m_name);
        result = m_lastError == 0 ? 1 : 0;
        close();
    }
    RegistryKey eventSource(m_machine,
                            CStr(u"System\\CurrentControlSet\\Services\\EventLog\\System\\" + m_name));
    // The event-log source key is deleted in every case, and its result does not change the
    // answer.
    eventSource.deleteKey();
    return result;
}

bool ServiceControl::isRunning()
{
    if (open() == 0)
    {
        return false;
    }
    std::uint32_t state = 0;
    // Any state other than stopped, pending states included, counts as running.
    const bool running = queryState(state) && state != Platform::ServiceState::Stopped;
    close();
    return running;
}

bool ServiceControl::isInstalled()
{
    if (open() == 0)
    {
        return false;
    }
    close();
    RegistryKey key(m_machine, serviceKeyPath());
    key.setAccess(Platform::RegistryAccess::Read);
    // Installed means the service can be queried and its configuration key exists.
    return key.exists() != 0;
}

bool ServiceControl::isDisabled()
{
    if (!isInstalled())
    {
        return false;
    }
    RegistryKey key(m_machine, serviceKeyPath());
    key.setAccess(Platform::RegistryAccess::Read);
    std::uint32_t start = 0;
    return key.readDword(CStr(u"Start"), start) != 0 && start == DisabledStart;
}

int ServiceControl::disable()
{
    if (!isInstalled())
    {
        return 0;
    }
    RegistryKey key(m_machine, serviceKeyPath());
    return key.writeDword(CStr(u"Start"), DisabledStart);
}

int ServiceControl::setStartType(std::uint32_t startType)
{
    if (!isInstalled())
    {
        return 0;
    }
    RegistryKey key(m_machine, serviceKeyPath());
    // Removing the delete flag first keeps the service from still being marked for deletion; a
    // flag that is absent does not change the result.
    key.deleteValue(CStr(u"DeleteFlag"));
    return key.writeDword(CStr(u"Start"), startType);
}

bool ServiceControl::isPendingDeletion()
{
    if (isInstalled())
    {
        RegistryKey key(m_machine, serviceKeyPath());
        key.setAccess(Platform::RegistryAccess::Read);
        std::uint32_t flag = 0;
        if (key.readDword(CStr(u"DeleteFlag"), flag) != 0 && flag == 1)
        {
            return true;
        }
    }
    if (m_name.empty())
    {
        return false;
    }
    // The legacy instance key is opened without the machine name, unlike the Services key above;
    // only this exact StatusFlags value marks it.
    RegistryKey instance(CStr(legacyKeyPath() + u"\\0000"));
    instance.setAccess(Platform::RegistryAccess::Read);
    std::uint32_t status = 0;
    return instance.readDword(CStr(u"StatusFlags"), status) != 0 && status == 0x40008;
}

bool ServiceControl::hasLegacyEnumKey()
{
    RegistryKey key(m_machine, legacyKeyPath());
    key.setAccess(Platform::RegistryAccess::Read);
    // The key object is built before the name check, but an empty name answers false without
    // probing the registry.
    return !m_name.empty() && key.exists() != 0;
}

bool ServiceControl::hasLegacyInstance()
{
    RegistryKey key(CStr(legacyKeyPath() + u"\\0000"));
    key.setAccess(Platform::RegistryAccess::Read);
    return !m_name.empty() && key.exists() != 0;
}

bool ServiceControl::hasEnumInstances()
{
    RegistryKey key(CStr(serviceKeyPath() + u"\\Enum"));
    key.setAccess(Platform::RegistryAccess::Read);
    std::uint32_t count = 0;
    // A Count of zero, or no Count value, means no enumerated instances.
    return !m_name.empty() && key.readDword(CStr(u"Count"), count) != 0 && count != 0;
}

int ServiceControl::removeLegacyDevice(const CStr& className)
{
    if (m_name.empty() || className.empty())
    {
        return 0;
    }
    // The device instance is named by its root-enumerated legacy path under the given class.
    m_lastError = Platform::SystemSetup::backend()->removeDevice(className, u"Root\\LEGACY_" + upper(m_name) +
                                                                                u"\\0000");
    return m_lastError == 0 ? 1 : 0;
}
