// The printer commands sent over a command channel: two ASCII letters, a 16-bit length (low byte
// first), then the parameter bytes. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel {

using CommandBytes = std::vector<uint8_t>;

// The most host information a job reset carries; a longer one is refused, never cut, so that the
// printer is never told about a job it cannot match.
constexpr size_t kMaxRjHostInformation = 32;

// "ii" for the cartridge table index 0 to 5; empty for any other index.
CommandBytes MakeInkInformationCommand(int index);
// "ex": the cartridge replacement reset.
CommandBytes MakeReplacementResetCommand();
// "pj": discharge the paper; "pe": go on after the ink was replaced; "rs": reset the printer.
CommandBytes MakeDischargePaperCommand();
CommandBytes MakeInkReturnCommand();
CommandBytes MakePrinterResetCommand();
// "st": the printer status, sent only through SNMP to test a print server.
CommandBytes MakeStatusCommand();

// "rj": the job reset. Empty when the host information is missing with a length, or longer than
// kMaxRjHostInformation.
CommandBytes BuildLocalRJcommand(uint32_t jobId, uint8_t type, const uint8_t* hostInformation,
                                 size_t length);

// The identifier suffix form of an "rj" command: its first six bytes as they are, every later
// byte below 0x80 as it is and every byte b from 0x80 on as 0x81, b - 0x80 (its base-128 arc).
CommandBytes EncodeRjSuffix(const CommandBytes& rjCommand);

// Whether a device ID's command sets ("CMD:" up to the next ";" or the end) name "D4", the
// protocol of a print server that answers the command path.
bool DeviceIdNamesD4(const std::string& deviceId);

}  // namespace zel
