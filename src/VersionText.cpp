/*
 * Turns version text into floats and compares two versions within a tolerance of 0.00001.
 */
#include "VersionText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

float versionTextToFloat(const std::string& text)
{
    // A number beyond the float range reads as infinite rather than
    // overflowing the conversion.
    const double number = std::atof(text.c_str());
    float value =
        std::fabs(number) > std::numeric_limits<float>::max()
            ? std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(number > 0 ? 1 : -1))
            : static_cast<float>(number);
    // Text with no dot and more than two characters gets an implied dot after its second
    // character: "0211" reads as 211, then 211 / 10^2 gives 2.11.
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
    // A version within the tolerance of another never counts as lower.
    return a < b && !versionsEqual(a, b);
}
