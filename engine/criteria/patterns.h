// Pattern lists of file and folder names, as the search criteria, the include
// patterns and the exclude list use them. A list is items joined by '|' (OR),
// '&' (AND) and '^' (AND NOT between items, NOT at the start), read left to
// right without precedence: after an item that matches the walk goes on at
// the next '&' or '^' item, after one that fails at the next '|' item, so
// "a&b|c" is (a AND b) OR c and "a|b&c" is (a OR b) AND c. In an item '*'
// matches any run of bytes and '?' one byte; other bytes match themselves
// with A-Z and 0xC1-0xDE folded to lower case on both sides. Blanks after
// '|', '&' and a leading '^' are skipped, blanks ending an item ignored.
// Pure functions; any thread. The cost stays polynomial in the lengths of
// name and pattern whatever the number of '*'.
#pragma once

#include <string_view>

// Whether name passes the list. An empty list matches only an empty name;
// callers that mean "no restriction" test for the empty list first.
bool MatchFilePatterns(std::string_view name, std::string_view patterns);
// Whether name matches the one item at the start of pattern (which runs on to
// the end of the list; the item ends at the next '|', '&', '^' or the end). An
// item starting with '^' answers the opposite.
bool MatchWildcard(std::string_view name, std::string_view pattern);
