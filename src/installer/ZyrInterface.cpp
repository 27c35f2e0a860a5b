#include "installer/ZyrInterface.h"

#include "installer/CComponent.h"
#include "installer/InstallerSystem.h"

#include "engine/OstrelComponent.h"

#include "common/FunctionTrace.h"
#include "common/LibraryCalls.h"
#include "common/Logging.h"
#include "common/UtfConversion.h"
#include "platform/Process.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace
{

// The process's component: made at attach, deleted at detach (never by a
// static destructor, which may run before the loader's detach).
CComponent* g_component = nullptr;
// Whether the component's start has run.
bool g_started = false;

// The component, started at the first export call: its start reads the
// package files, asks the system's setup functions for the present devices
// and opens the engine's logs, none of which may run inside the loader's
// call that attaches the library. Exports run one at a time
// (LibraryCalls::Call), whatever threads the host calls them on.
CComponent* startedComponent()
{
    if (g_component != nullptr && !g_started)
    {
        g_started = true;
        g_component->Initialize();
    }
    return g_component;
}

// Copies the message into the host's buffer when it holds more than ten
// characters, cut to length - 1 characters and terminated.
void copyFailure(const std::u16string& message, char16_t* text, std::uint32_t length)
{
    if (text == nullptr || length <= 10)
    {
        return;
    }
    const std::size_t count = std::min<std::size_t>(message.size(), length - 1);
    std::copy_n(message.begin(), count, text);
    text[count] = u'\0';
}

} // namespace

namespace Zyr
{

std::int32_t entryPoint(void* module, std::uint32_t reason, void* reserved)
{
    try
    {
        // A detach with the reserved value set: the process ends with the
        // library still loaded. Its other threads (the host's call, a flash
        // run) were stopped anywhere or still run, so nothing may be waited
        // for, joined or deleted, and no lock is waited for without a bound.
        const bool processEnds = reason == ProcessDetach && reserved != nullptr;
        if (processEnds)
        {
            Platform::Process::beginEnd();
        }
        ocFunctionTrace("zyrInterface-> DllMain(): %ld", static_cast<long>(reason));
        if (reason == ProcessAttach && g_component == nullptr)
        {
            setModuleHandle(module);
            g_component = new CComponent();
            g_started = false;
        }
        else if (processEnds && g_component != nullptr)
        {
            g_component->endWithProcess();
        }
        else if (reason == ProcessDetach && g_component != nullptr)
        {
            // Inside the loader's call: a thread of the library that has
            // given its reference back is let go, never waited for.
            const sys::LibraryCalls::Detach detach;
            const std::unique_ptr<CComponent> component(g_component);
            g_component = nullptr;
            // Nothing is left to do when the host's WrapUp ran.
            component->wrapUp();
            // An instance made while the library loaded and never started,
            // or made by a property asked for after WrapUp.
            OstrelComponent::releaseInstance();
        }
        return 1;
    }
    catch (...)
    {
        return 0;
    }
}

std::int32_t getInterfaceVersion(std::int32_t* version)
{
    const sys::LibraryCalls::Call call;
    try
    {
        ocFunctionTrace("zyrInterface-> GetInterfaceVersion()");
        startedComponent();
        if (version == nullptr)
        {
            return 0;
        }
        *version = InterfaceVersion;
        return 1;
    }
    catch (...)
    {
        return 0;
    }
}

std::int32_t getProperty(std::uint32_t id, void* out, std::uint32_t size, const char16_t* language)
{
    const sys::LibraryCalls::Call call;
    try
    {
        ocFunctionTrace("zyrInterface-> GetProperty()");
        CComponent* component = startedComponent();
        if (component == nullptr)
        {
            return 0;
        }
        return component->GetProperty(id, out, size, language);
    }
    catch (...)
    {
        return 0;
    }
}

std::int32_t install(std::uint32_t first, MessageCallback callback, char16_t* text, std::uint32_t length,
                     const char16_t* language)
{
    const sys::LibraryCalls::Call call;
    try
    {
        ocFunctionTrace("zyrInterface-> Install()");
        if (call.nested())
        {
            // Called from inside another call on this thread (a window
            // message that Install's wait handed on): the installation under
            // way goes on untouched, and this one does nothing.
            constexpr const char* Refusal = "Install was called from inside another call on the same thread: "
                                            "nothing was installed; the call under way goes on";
            util::print(Refusal);
            copyFailure(util::u8tou16(Refusal, u'\uFFFD'), text, length);
            return 0;
        }
        CComponent* component = startedComponent();
        if (component == nullptr)
        {
            return 0;
        }
        return component->Install(first, callback, text, length, language);
    }
    catch (const std::exception& error)
    {
        copyFailure(util::u8tou16(error.what(), u'\uFFFD'), text, length);
        return 0;
    }
    catch (...)
    {
        copyFailure(u"Unknwon exception", text, length);
        return 0;
    }
}

std::int32_t wrapUp()
{
    // The wrap-up ends what the other calls use: it waits until those under
    // way have returned (an Install on another thread returns its outcome
    // first) and holds new ones back until it is done.
    const sys::LibraryCalls::SoleCall call;
    try
    {
        ocFunctionTrace("zyrInterface-> WrapUp()");
        if (call.nested())
        {
            // Called from inside another call on this thread (a window
            // message that Install's wait handed on): the wrap-up would end
            // what that call still uses, and waiting for it would never end.
            // The host's later WrapUp wraps up.
            util::print(
                "WrapUp was called from inside another call on the same thread: nothing was wrapped up; "
                "the next WrapUp does it");
            return 0;
        }
        CComponent* component = startedComponent();
        if (component == nullptr)
        {
            return 0;
        }
        component->wrapUp();
        return 1;
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace Zyr
