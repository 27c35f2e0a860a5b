// Writes a firmware image in the simulated machine's image format, for demo
// packages and hand runs: ef-sim-image PRODUCT REVISION OUTPUT [--srecords]
// [--payload BYTES].
#include "platform/sim/FirmwareImage.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace
{

const char* const UsageText =
    "usage: ef-sim-image PRODUCT REVISION OUTPUT [--srecords] [--payload BYTES]\n"
    "\n"
    "Writes a firmware image for the simulated SEPs of model PRODUCT (its product id, as\n"
    "\"DE-24 SEP\") that runs revision REVISION (at most 4 characters) once activated.\n"
    "--srecords writes it as S-record text; --payload sets the payload size (default 65536).\n";

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    bool sRecords = false;
    std::size_t payloadSize = 65536;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help")
        {
            std::fputs(UsageText, stdout);
            return 0;
        }
        if (argument == "--srecords")
        {
            sRecords = true;
        }
        else if (argument == "--payload" && i + 1 < argc)
        {
            char* end = nullptr;
            // strtoul must consume the whole argument: "64k" leaves end at 'k' and is rejected
            // with code 2.
            payloadSize = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0')
            {
                std::fprintf(stderr, "ef-sim-image: --payload takes a number of bytes\n");
                return 2;
            }
        }
        else
        {
            // Any other argument, including an unknown option or a --payload with no value after
            // it, is taken as positional.
            positional.push_back(argument);
        }
    }
    // Exactly three positionals, product, revision and output, are needed; more or fewer print the
    // usage and return 2.
    if (positional.size() != 3)
    {
        std::fputs(UsageText, stderr);
        return 2;
    }
    try
    {
        std::vector<std::uint8_t> payload(payloadSize);
        for (std::size_t i = 0; i < payload.size(); ++i)
        {
            // Byte i is (i*13+5) mod 256, so the payload starts 5, 18, 31, and byte 20 is 9.
            payload[i] = static_cast<std::uint8_t>(i * 13 + 5);
        }
        const std::vector<std::uint8_t> image =
            Platform::Sim::FirmwareImage::build(positional[0], positional[1], payload);
        std::ofstream out(positional[2], std::ios::binary | std::ios::trunc);
        if (sRecords)
        {
            out << Platform::Sim::FirmwareImage::toSRecords(image);
        }
        else
        {
            out.write(reinterpret_cast<const char*>(image.data()),
                      static_cast<std::streamsize>(image.size()));
        }
        // flush returns the stream, which tests false after a failed open or write, giving exit
        // code 1.
        if (!out.flush())
        {
            std::fprintf(stderr, "ef-sim-image: cannot write %s\n", positional[2].c_str());
            return 1;
        }
    }
    catch (const std::exception& error)
    {
        // Exceptions from allocating the payload or building the image end with code 2, the same
        // as usage errors.
        std::fprintf(stderr, "ef-sim-image: %s\n", error.what());
        return 2;
    }
    return 0;
}
