// Power management: supported, configured, operational and default power
// modes, board power, power-mode warnings and survival mode.
#include "operations/read/ReadArrayControllerInfo.h"

#include "commands/ControllerCommandClasses.h"
#include "commands/ExecuteAndReport.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ControllerInfoDecoding.h"
#include "operations/read/FeaturePageView.h"
#include "schema/ArrayController.h"

namespace Operations
{

namespace
{

// Support bits gathered from one of two sources; supportOf fills them, and readPowerManagement may
// later replace survivalEnabled.
struct PowerSupport
{
    bool performant = false;
    bool low = false;
    bool lowAutomated = false;
    bool survivalSupported = false;
    bool survivalConfigurable = false;
    bool survivalEnabled = false;
    bool defaultQuery = false;
};

// With feature pages it reads the modes, survival and command bytes from the page; otherwise it
// uses byte 10 of the identify feature bytes, where survival is only implied.
PowerSupport supportOf(const ReadArrayControllerInfo::Identify& identify,
                       ReadArrayControllerInfo::Pages pages, bool featurePagesSupported)
{
    PowerSupport s;
    if (featurePagesSupported)
    {
        // A byte the page length does not cover reads 0.
        const FeaturePageView page(pages, 9, 1);
        const std::uint8_t modes = page.byte(4);
        const std::uint8_t survival = page.byte(5);
        const std::uint8_t commands = page.byte(6);
        s.performant = isBitSet(modes, 0);
        s.low = isBitSet(modes, 1);
        s.lowAutomated = isBitSet(modes, 2);
        s.survivalSupported = isBitSet(survival, 0);
        s.survivalEnabled = isBitSet(survival, 2);
        // Survival is configurable only while it is not enabled: survival bits 011 give
        // configurable and not enabled, while 111 give enabled and not configurable.
        s.survivalConfigurable = isBitSet(survival, 1) && !s.survivalEnabled;
        s.defaultQuery = isBitSet(commands, 3);
        return s;
    }
    const std::uint8_t modes = identify->pbFeaturesSupported[10];
    s.performant = isBitSet(modes, 0);
    s.low = isBitSet(modes, 1);
    s.lowAutomated = isBitSet(modes, 2);
    // On the identify path any mode bit marks survival as both supported and enabled; configurable
    // and the default query stay false.
    s.survivalSupported = s.survivalEnabled = modes != 0;
    return s;
}

// An empty text from powerModeText means the mode has no known text, and the attribute is then
// left as it was.
void publishMode(Schema::ArrayController& controller, const char* name, std::uint32_t mode)
{
    const std::string text = powerModeText(mode);
    if (!text.empty())
    {
        set(controller, name, text);
    }
}

} // namespace

void ReadArrayControllerInfo::readPowerManagement(Schema::ArrayController& controller,
                                                  const Identify& identify, Pages pages,
                                                  bool featurePagesSupported)
{
    PowerSupport s = supportOf(identify, pages, featurePagesSupported);
    // Power mode counts as supported when any one of the three modes is.
    const bool supported = s.performant || s.low || s.lowAutomated;
    publishBoolean(controller, ATTR_NAME_POWER_MODE_SUPPORTED, supported);
    if (supported)
    {
        publishBoolean(controller, ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED, s.performant);
        publishBoolean(controller, ATTR_NAME_POWER_MODE_LOW_SUPPORTED, s.low);
        publishBoolean(controller, ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, s.lowAutomated);

        Core::OperationReturn powerResult;
        GetTotalBoardPower power;
        executeAndReport(power, controller, powerResult);
        constexpr std::uint32_t NotReported = 0xFFFFFFFF;
        const std::uint32_t watts = power.reply()->dwTotalBoardPower;
        // A board power the controller does not report is not published.
        if (powerResult.isSuccess() && watts != NotReported)
        {
            controller.setAttribute(
                Core::Attribute(ATTR_NAME_POWER_CONSUMPTION, static_cast<unsigned int>(watts)));
        }

        Core::OperationReturn modeResult;
        GetPowerMode mode(1);
        executeAndReport(mode, controller, modeResult);
        if (modeResult.isSuccess())
        {
            const GET_POWER_MODE& reply = *mode.reply();
            publishMode(controller, ATTR_NAME_POWER_MODE_CONFIGURED, reply.dwPowerModeConfigured);
            publishMode(controller, ATTR_NAME_POWER_MODE_OPERATIONAL, reply.dwPowerModeOperational);
            // On the feature-page path, bit 1 of the reply's survival thresholds replaces the
            // survival enabled bit taken from the page.
            if (featurePagesSupported && s.survivalSupported)
            {
                s.survivalEnabled = isBitSet(reply.dwSurvivalModeThresholds, 1);
            }

            // Without the default query, performant is published as the default; with it, a failed
            // query or a mode with no text falls back to the first supported of low automated,
            // performant and low.
            std::string defaultMode = ATTR_VALUE_POWER_MODE_PERFORMANT;
            if (s.defaultQuery)
            {
                Core::OperationReturn defaultResult;
                GetDefaultPowerMode query(3);
                executeAndReport(query, controller, defaultResult);
                defaultMode =
                    defaultResult.isSuccess() ? powerModeText(query.reply()->bDefaultPowerMode) : "";
                if (defaultMode.empty())
                {
                    defaultMode = s.lowAutomated ? ATTR_VALUE_POWER_MODE_LOW_AUTOMATED
                                  : s.performant ? ATTR_VALUE_POWER_MODE_PERFORMANT
                                  : s.low        ? ATTR_VALUE_POWER_MODE_LOW
                                                 : "";
                }
            }
            if (!defaultMode.empty())
            {
                set(controller, ATTR_NAME_POWER_MODE_DEFAULT, defaultMode);
            }

            // Warning bits 1 to 3 each give one flag, and the reboot warning text is derived from
            // the whole map.
            const std::uint32_t warnings = reply.dwWarningMap;
            publishBoolean(controller, ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, isBitSet(warnings, 1));
            publishBoolean(controller, ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, isBitSet(warnings, 2));
            publishBoolean(controller, ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, isBitSet(warnings, 3));
            set(controller, ATTR_NAME_POWER_MODE_WARNING_REBOOT, powerModeRebootWarning(warnings));
        }
    }
    // Survival mode is published even when no power mode is supported, using the supportOf values
    // or the override above.
    publishBoolean(controller, ATTR_NAME_SURVIVAL_MODE_SUPPORTED, s.survivalSupported);
    if (s.survivalSupported)
    {
        publishBoolean(controller, ATTR_NAME_SURVIVAL_MODE_CONFIGURABLE, s.survivalConfigurable);
        publishBoolean(controller, ATTR_NAME_SURVIVAL_MODE_ENABLED, s.survivalEnabled);
    }
}

} // namespace Operations
