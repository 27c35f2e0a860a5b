/*
 * Checks how Operations::controllerMarketingName picks a controller's display name, running one
 * named test per case of the table below. Each case sets its attributes on a fresh
 * Core::AttributeSource, calls the function twice and expects the same string both times. The
 * cases cover a name found in the catalogue's display-name table, the generic names, and a name
 * built from trimmed vendor, family and product identifiers when the controller name is not in the
 * table.
 */
#include "operations/discover/ControllerMarketingName.h"
#include "catalogue/ControllerCatalogue.h"
#include "core/AttributeSource.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Attributes = std::vector<std::pair<std::string, std::string>>;

// One case: the test's name, the attributes to set in order, and the marketing name expected back.
struct DisplayCase
{
    const char* name;
    Attributes attributes;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c)
{
    return out << c.name;
}

class ControllerMarketingName : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P(ControllerMarketingName, ComesFromTheNameOrTheIdentifiers)
{
    Core::AttributeSource controller;
    for (const auto& [name, value] : GetParam().attributes)
    {
        controller.setAttribute(Core::Attribute(name, value));
    }
    EXPECT_EQ(Operations::controllerMarketingName(controller), GetParam().expected);
    EXPECT_EQ(Operations::controllerMarketingName(controller), GetParam().expected)
        << "the same on a second call";
}

// Expected to match no row of the display-name table, so the cases using it reach the name built
// from the identifiers.
const std::string unknownName = "ATTR_VALUE_CONTROLLER_NAME_NOT_IN_THE_TABLE";

std::vector<DisplayCase> displayCases()
{
    // Taking the table's first row keeps the ATableName case in step with the catalogue without
    // copying its contents; front() needs the table to be non-empty.
    const auto& row = Catalogue::controllerDisplayNames().front();
    // In VendorAndProductTrimmed the product is built with length 9 so that its two trailing NUL
    // bytes stay in the string; trailing spaces and NULs are both expected to go, leaving vendor
    // and product joined by one space.
    return {
        {"NoControllerName",
         {{ATTR_NAME_CONTROLLER_VENDOR_ID, "V"}, {ATTR_NAME_CONTROLLER_PRODUCT_ID, "P"}},
         "Ostrel Array"},
        {"ATableName",
         {{ATTR_NAME_CONTROLLER_NAME, std::string(row.key)}, {ATTR_NAME_CONTROLLER_VENDOR_ID, "V"}},
         std::string(row.value)},
        {"Generic",
         {{ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_GENERIC}},
         "Ostrel RAID/HBA Controller"},
        {"GenericSephin",
         {{ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_GENERIC_SEPHIN},
          {ATTR_NAME_CONTROLLER_VENDOR_ID, "V"},
          {ATTR_NAME_CONTROLLER_PRODUCT_ID, "P"}},
         ""},
        {"VendorAndProductTrimmed",
         {{ATTR_NAME_CONTROLLER_NAME, unknownName},
          {ATTR_NAME_CONTROLLER_VENDOR_ID, "SIMSTOR   "},
          {ATTR_NAME_CONTROLLER_PRODUCT_ID, std::string("SR-9300\0\0", 9)}},
         "SIMSTOR SR-9300"},
        {"VendorFamilyAndProduct",
         {{ATTR_NAME_CONTROLLER_NAME, unknownName},
          {ATTR_NAME_CONTROLLER_VENDOR_ID, " SIMSTOR "},
          {ATTR_NAME_FAMILY_ID, " SR "},
          {ATTR_NAME_CONTROLLER_PRODUCT_ID, "9300 "}},
         "SIMSTOR SR 9300"},
        {"NoProductIdentifier",
         {{ATTR_NAME_CONTROLLER_NAME, unknownName}, {ATTR_NAME_CONTROLLER_VENDOR_ID, "SIMSTOR"}},
         "Ostrel Array"},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerMarketingName, ::testing::ValuesIn(displayCases()),
                         [](const ::testing::TestParamInfo<DisplayCase>& info)
                         { return std::string(info.param.name); });

} // namespace
