// Typed settings values under the suite's key, for the current user or the
// machine. Each call opens, reads or changes, and closes its settings file;
// the functions hold no state and may be called from any thread and from
// several processes at once. A read yields its default on every failure; a
// write reports only success or failure.
#pragma once

#include <cstdint>
#include <string>

enum class RegRoot { CurrentUser, LocalMachine };

bool RegReadBinary(RegRoot root, const std::string& section, const std::string& value, void* buffer,
                   std::uint32_t bufferSize);
std::uint32_t RegReadDword(RegRoot root, const std::string& section, const std::string& value,
                           std::uint32_t defaultValue);
std::string RegReadString(RegRoot root, const std::string& section, const std::string& value,
                          const std::string& defaultValue);
bool RegWriteBinary(RegRoot root, const std::string& section, const std::string& value,
                    const void* data, std::uint32_t size);
bool RegWriteDword(RegRoot root, const std::string& section, const std::string& value,
                   std::uint32_t data);
bool RegWriteString(RegRoot root, const std::string& section, const std::string& value,
                    const std::string& data);
// Reads the machine value; when it is empty, reads the user's value (with the
// default) and copies it to the machine root.
std::string RegReadMachineString(const std::string& section, const std::string& value,
                                 const std::string& defaultValue);
