/*
 * Turns a text into its bytes, with no terminating NUL, for the stream's write.
 */
#include "common/OutputStream.h"

namespace Common
{

void OutputStream::writeString(std::string_view text)
{
    write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace Common
