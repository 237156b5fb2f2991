// Reading the numbers typed into dialog fields the way the dialogs have
// always read them: blanks around the number are allowed, anything else
// refuses the field with one of the fixed messages below, and the dialog
// then stays open on that field. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>

inline constexpr const char* kEnterInteger = "Please enter an integer.";
inline constexpr const char* kEnterPositiveInteger = "Please enter a positive integer.";
inline constexpr const char* kEnterNumber = "Please enter a number.";

// "Please enter an integer between <min> and <max>."
std::string IntegerRangeMessage(long long min, long long max);

// Each returns the message that refuses the text, or none with the value set.
std::optional<std::string> CheckIntField(const std::string& text, int& value);
std::optional<std::string> CheckIntField(const std::string& text, int min, int max, int& value);
// Unsigned fields refuse a sign or a non-number with the positive-integer text.
std::optional<std::string> CheckUnsignedField(const std::string& text, unsigned min, unsigned max,
                                              unsigned& value);
std::optional<std::string> CheckDoubleField(const std::string& text, double& value);
