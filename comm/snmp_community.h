// The SNMP community the print servers accept: a machine setting, never part of the program.
#pragma once

#include <string>

namespace zel {

// ZELCommon's "SnmpCommunity" when it is exactly six printable characters, else "public".
std::string ReadSnmpCommunity();

}  // namespace zel
