/*
 * Turns version texts into floats and compares them within a tolerance of 0.00001.
 */
#include "engine/VersionText.h"

#include "common/NumberConversion.h"

#include <cmath>

float versionTextToFloat(const std::string& text)
{
    // The library reads controller firmware versions by the same rule.
    float value = Common::leadingDecimalNumber(text);
    // Without a dot, a text of four characters has its number divided by 100, so 150 becomes 1.5.
    if (text.find('.') == std::string::npos && text.size() > 2)
    {
        value /= std::pow(10.0f, static_cast<float>(text.size() - 2));
    }
    return value;
}

bool versionsEqual(float a, float b)
{
    return std::fabs(a - b) < 0.00001f;
}

bool versionLower(float a, float b)
{
    return a < b && !versionsEqual(a, b);
}
