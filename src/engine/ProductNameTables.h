#pragma once

#include <array>

// The product names behind the engine's display names that other parts of the
// engine need directly.

// An enclosure model the help text gives as an example tag.
const char* helpExampleEnclosure();

// The enclosure models the backplane-revision rule is about; the rule applies
// when a tag begins one of them.
const std::array<const char*, 2>& backplaneRuleModels();
