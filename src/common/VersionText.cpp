#include "common/VersionText.h"

#include "common/NumberConversion.h"

#include <cmath>

// Turns version text into a float and compares versions with a fixed tolerance.
float Common::versionTextToFloat(const std::string& text)
{
    float value = leadingDecimalNumber(text);
    if (text.find('.') == std::string::npos && text.size() > 2)
    {
        // For example "1234" reads 1234 and is divided by 10 to the power 2, giving 12.34.
        value /= std::pow(10.0f, static_cast<float>(text.size() - 2));
    }
    return value;
}

bool Common::versionsEqual(float a, float b)
{
    return std::fabs(a - b) < 0.00001f;
}

bool Common::versionLower(float a, float b)
{
    return a < b && !versionsEqual(a, b);
}
