#pragma once

// Generated file. Event source names ("EVENT_SOURCE_" texts).
// Every constant's text equals its name.

inline constexpr char EVENT_SOURCE_VORPMOD_TREE_DELTA[] = "EVENT_SOURCE_VORPMOD_TREE_DELTA";
