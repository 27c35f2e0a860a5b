#include "installer/ZyrInterface.h"

#include "installer/CComponent.h"
#include "installer/InstallerSystem.h"

#include "common/FunctionTrace.h"
#include "common/UtfConversion.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace
{

// The process's component: made at attach, deleted at detach.
std::unique_ptr<CComponent> g_component;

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

std::int32_t entryPoint(void* module, std::uint32_t reason, void*)
{
    try
    {
        ocFunctionTrace("zyrInterface-> DllMain(): %ld", static_cast<long>(reason));
        if (reason == ProcessAttach)
        {
            g_component = std::make_unique<CComponent>();
            setModuleHandle(module);
            g_component->Initialize();
        }
        else if (reason == ProcessDetach && g_component)
        {
            g_component->wrapUp();
            g_component.reset();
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
    try
    {
        ocFunctionTrace("zyrInterface-> GetInterfaceVersion()");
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
    try
    {
        ocFunctionTrace("zyrInterface-> GetProperty()");
        if (!g_component)
        {
            return 0;
        }
        return g_component->GetProperty(id, out, size, language);
    }
    catch (...)
    {
        return 0;
    }
}

std::int32_t install(std::uint32_t first, MessageCallback callback, char16_t* text, std::uint32_t length,
                     const char16_t* language)
{
    try
    {
        ocFunctionTrace("zyrInterface-> Install()");
        if (!g_component)
        {
            return 0;
        }
        return g_component->Install(first, callback, text, length, language);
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
    try
    {
        ocFunctionTrace("zyrInterface-> WrapUp()");
        if (!g_component)
        {
            return 0;
        }
        g_component->wrapUp();
        return 1;
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace Zyr
