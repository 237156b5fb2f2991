// The HTML entity names that word extraction decodes: quot, amp, lt, gt and
// the Latin-1 letter entities from Agrave (192) to yuml (255), without names
// for 215 and 247. Names compare with case. Pure; any thread.
#pragma once

#include <string>
#include <unordered_map>

#include "base/types.h"

std::unordered_map<std::string, BYTE> MakeEntityMap();
