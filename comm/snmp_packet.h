// SNMP version 1 GetRequests that carry a printer command in their object identifier, for
// printers reached through a network print server. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/printer_command.h"

namespace zel {

// Every packet fits in this many bytes; a larger one is refused.
constexpr size_t kMaxSnmpPacket = 256;
constexpr size_t kSnmpCommunityLength = 6;
// What a print server accepts when the machine names no community of its own.
constexpr char kDefaultSnmpCommunity[] = "public";
// The maker's private enterprise number, the arc under 1.3.6.1.4.1 of its identifiers.
constexpr uint32_t kMakerEnterpriseNumber = 4242;

// The configured community when it is exactly six printable ASCII characters, else the default.
std::string ChooseSnmpCommunity(const std::string& configured);

// The command path (".2.2.44.1.1.2.1" under the maker's arc) with the suffix bytes appended.
// Empty when the community is not six characters or the packet would not fit.
CommandBytes MakeSnmpPacket(const std::string& community, const uint8_t* suffix, size_t n);

// A job reset through the command path, its suffix encoded (EncodeRjSuffix); empty as
// BuildLocalRJcommand, or when the packet would not fit.
CommandBytes BuildNetWkRJcommandMibD4(const std::string& community, uint32_t jobId, uint8_t type,
                                      const uint8_t* hostInformation, size_t length);
// A job reset through the older path (".2.2.40.1.1.2" with the command's length arcs).
CommandBytes BuildNetWkRJcommand(const std::string& community, uint32_t jobId, uint8_t type,
                                 const uint8_t* hostInformation, size_t length);

// A copy for the trace with the community's bytes replaced by '*': the community is a password.
// Bytes that do not start like an SNMP message are copied unchanged.
CommandBytes MaskSnmpCommunity(const uint8_t* bytes, size_t count);

}  // namespace zel
