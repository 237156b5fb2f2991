// Names the file store cannot hold: a record whose text begins with the byte
// 0xFF reads as deleted, so it would be counted but never listed or found.
// The build and the update skip such a file and say so in the document's
// message log, so that counts and lists agree. (Archive members never meet
// this: the zip library hands their names over as UTF-8.) Any thread (the
// application object must be installed).
#pragma once

#include <string>

// True when name can be a record's text; else logs the skip of path.
bool CheckStorableName(const std::string& name, const std::string& path);
