/*
 * Turns a drive's reported block count into the nominal count under which its size is stated. A
 * fixed table of exact reported texts is consulted first. Otherwise the byte size is divided down
 * by powers of 1000 and cut to one decimal place. It is then multiplied back up by as many powers
 * of 1024, divided by the block size and rounded up to a multiple of 10.
 */
#include "schema/DriveCapacity.h"

#include "common/Map.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Schema
{

namespace
{

// Reported block counts of drive sizes whose nominal count is not the
// computed one.
const Common::map<std::string, std::string>& nominalCapacities()
{
    // The table is built once, on the first call, from the row array; a later row with the same
    // reported text would overwrite an earlier one.
    static const Common::map<std::string, std::string> table = []
    {
        const std::pair<const char*, const char*> rows[] = {
            {"644700", "675840"},         {"636508", "675840"},         {"1091000", "1126400"},
            {"1082808", "1126400"},       {"2051000", "2202010"},       {"2042808", "2202010"},
            {"4110000", "4404020"},       {"8386000", "9017758"},       {"8380080", "9017758"},
            {"8377808", "9017758"},       {"8371888", "9017758"},       {"17765332", "19084088"},
            {"17765308", "19084088"},     {"71132960", "75497478"},     {"117210240", "125829120"},
            {"117231408", "125829120"},   {"143374738", "150994948"},   {"234441648", "251658240"},
            {"286749488", "306184198"},   {"292968750", "314572800"},   {"312581808", "335544320"},
            {"488397168", "524288000"},   {"585937500", "629145600"},   {"585929308", "629145600"},
            {"781250000", "838860800"},   {"879097968", "943718400"},   {"976773168", "1048576000"},
            {"1172123568", "1258291200"}, {"1465149168", "1572864000"}, {"1953525168", "2147483648"},
            {"3907029168", "4294967296"}, {"5860533168", "6442450944"}, {"7814037168", "8589934592"},
        };
        Common::map<std::string, std::string> built;
        for (const auto& [reported, nominal] : rows)
        {
            built[reported] = nominal;
        }
        return built;
    }();
    return table;
}

} // namespace

std::string normalizeDriveCapacity(const Core::Device& drive)
{
    if (!drive.hasAttribute(ATTR_NAME_TOTAL_BLOCKS))
    {
        return std::string();
    }
    const std::string blocks = drive.getAttributeString(ATTR_NAME_TOTAL_BLOCKS);
    const auto& table = nominalCapacities();
    // The lookup is by exact text, so a count written with leading zeros or spaces misses the
    // table and takes the computed path.
    const auto known = table.find(blocks);
    if (known != table.end())
    {
        return known->second;
    }
    // A block size of 0 (or no number) cannot divide: such a drive counts in
    // the usual 512-byte blocks.
    std::uint16_t blockSize = 512;
    if (drive.hasAttribute(ATTR_NAME_BLOCK_SIZE))
    {
        const std::uint16_t reported = Common::stringToShort(drive.getAttributeString(ATTR_NAME_BLOCK_SIZE));
        if (reported != 0)
        {
            blockSize = reported;
        }
    }
    // For example, 1000000 blocks of 512 bytes are 512000000 bytes; three divisions by 1000 give
    // 0.512 with rank 3.
    double size = std::strtod(blocks.c_str(), nullptr) * blockSize;
    int rank = 0;
    while (size >= 1000)
    {
        size /= 1000;
        ++rank;
    }
    char text[512];
    std::snprintf(text, sizeof text, "%f", size);
    // One decimal place, cut rather than rounded.
    std::string cut(text);
    const std::size_t point = cut.find('.');
    // %f writes six decimals, so the cut keeps one of them; 0.512000 becomes 0.5.
    if (point != std::string::npos && point + 2 <= cut.size())
    {
        cut.resize(point + 2);
    }
    double nominal = std::strtod(cut.c_str(), nullptr);
    for (int i = 0; i < rank; ++i)
    {
        // Continuing the example, 0.5 multiplied by 1024 three times is 536870912, and dividing by
        // 512 gives 1048576 blocks.
        nominal *= 1024;
    }
    nominal /= blockSize;
    // Beyond what a 64-bit count holds (or no number at all) nothing sound can
    // be restated.
    if (!(nominal >= 0) || nominal >= 18446744073709551615.0)
    {
        return std::string();
    }
    const auto value = static_cast<std::uint64_t>(nominal);
    // Rounding always moves up: 1048576 gives (104857 + 1) * 10 = 1048580, and an exact multiple
    // such as 1048570 also becomes 1048580.
    return std::to_string((value / 10 + 1) * 10);
}

} // namespace Schema
