/*
 * Loads the firmware image from disk into m_image, which performSepFlash later sends along with
 * its size. The file is opened twice: once as a descriptor used only to learn its size, and once
 * as a stdio stream used to read it. Both are closed on every path; any failure returns 7, success
 * 0.
 */
#include "engine/TavFlash.h"

#include "common/FunctionTrace.h"
#include "platform/HostFiles.h"

#include <cerrno>
#include <cstring>

int TavFlash::readROMImage(const std::string& path)
{
    ocFunctionTrace("Tavero-> TavFlash::readROMImage()");
    const int descriptor = Platform::HostFiles::openReadDescriptor(path);
    std::FILE* stream = Platform::HostFiles::openFile(path, "rb");
    if (stream == nullptr)
    {
        // errno is captured at once, before the console print can change it.
        const int error = errno;
        printConsole("Error: ROM image file \"%s\" could not be opened\n", path.c_str());
        printMessage(1, "Unable to open ROM image %s - %s", path.c_str(), std::strerror(error));
        Platform::HostFiles::closeDescriptor(descriptor);
        return 7;
    }
    const auto size = descriptor >= 0 ? Platform::HostFiles::descriptorSize(descriptor) : std::nullopt;
    // A missing descriptor or size reports errno; a size above UINT32_MAX reports EFBIG, since the
    // size must fit the 32-bit count below.
    if (!size || *size > UINT32_MAX)
    {
        const int error = size ? EFBIG : errno;
        printConsole("Error: ROM image file \"%s\" could not be accessed\n", path.c_str());
        printMessage(1, "Unable to stat ROM image %s - %s", path.c_str(), std::strerror(error));
        Platform::HostFiles::closeDescriptor(descriptor);
        std::fclose(stream);
        return 7;
    }
    const auto bytes = static_cast<std::uint32_t>(*size);
    printMessage(1, "ROM is %u bytes", bytes);
    m_image.resize(bytes);
    // A zero-byte file skips fread and succeeds with an empty image.
    const std::size_t read = bytes == 0 ? 0 : std::fread(m_image.data(), 1, bytes, stream);
    Platform::HostFiles::closeDescriptor(descriptor);
    std::fclose(stream);
    // A short read returns 7, with m_image left at the full size.
    if (read < bytes)
    {
        printMessage(2, "Cannot read ROM image %s: (%zu bytes read)", path.c_str(), read);
        return 7;
    }
    printMessage(1, "ROM Image was %zu bytes from disk", read);
    return 0;
}
