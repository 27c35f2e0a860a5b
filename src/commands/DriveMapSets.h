#pragma once

#include "commands/DriveMap.h"

// Set operations on drive bitmaps, each over the shorter of the two maps:
// bytes beyond it are left as they are.

// Some drive is set in both maps.
bool shareADrive(const DriveMap& map, const DriveMap& other);
// Adds the drives of the source to the target.
void addDrives(DriveMap& target, const DriveMap& source);
// Takes the drives of the source out of the target.
void removeDrives(DriveMap& target, const DriveMap& source);
// A map of the same layout and length with no drive set.
DriveMap emptyLike(const DriveMap& map);
