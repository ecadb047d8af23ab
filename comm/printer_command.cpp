/*
 * Builds the byte strings of the printer's commands. Each is two letters, a length written low
 * byte first, then the parameters. The job reset is also turned into its identifier suffix form,
 * and a device ID is checked for the D4 command set.
 */
#include "comm/printer_command.h"

namespace zel {
namespace {

// The printer numbers its cartridges in this order of the table index.
constexpr uint8_t kInkInformationNumbers[] = {1, 2, 5, 3, 6, 4};
constexpr size_t kRjUnencodedBytes = 6;

}  // namespace

CommandBytes MakeInkInformationCommand(int index) {
    // sizeof gives the element count here because the elements are single bytes.
    if (index < 0 || index >= static_cast<int>(sizeof kInkInformationNumbers)) return {};
    return {'i', 'i', 0x02, 0x00, 0x01, kInkInformationNumbers[index]};
}

CommandBytes MakeReplacementResetCommand() {
    return {'e', 'x', 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x00};
}

CommandBytes MakeDischargePaperCommand() { return {'p', 'j', 0x01, 0x00, 0x01}; }

CommandBytes MakeInkReturnCommand() { return {'p', 'e', 0x01, 0x00, 0x01}; }

CommandBytes MakePrinterResetCommand() { return {'r', 's', 0x01, 0x00, 0x01}; }

CommandBytes MakeStatusCommand() { return {'s', 't', 0x01, 0x00, 0x01}; }

CommandBytes BuildLocalRJcommand(uint32_t jobId, uint8_t type, const uint8_t* hostInformation,
                                 size_t length) {
    if (length > kMaxRjHostInformation || (length > 0 && hostInformation == nullptr)) return {};
    // The length counts the six parameter bytes before the host information: 0x00, the type and
    // the four job id bytes, low byte first. With the 32-byte maximum it is 38, so the high length
    // byte stays 0.
    CommandBytes command = {'r',
                            'j',
                            static_cast<uint8_t>(length + 6),
                            0x00,
                            0x00,
                            type,
                            static_cast<uint8_t>(jobId),
                            static_cast<uint8_t>(jobId >> 8),
                            static_cast<uint8_t>(jobId >> 16),
                            static_cast<uint8_t>(jobId >> 24)};
    command.insert(command.end(), hostInformation, hostInformation + length);
    return command;
}

CommandBytes EncodeRjSuffix(const CommandBytes& rjCommand) {
    CommandBytes suffix;
    suffix.reserve(rjCommand.size() * 2);
    for (size_t i = 0; i < rjCommand.size(); ++i) {
        const uint8_t byte = rjCommand[i];
        // The first six bytes are the letters, the length, 0x00 and the type. A later byte 0xC8
        // becomes 0x81, 0x48.
        if (i < kRjUnencodedBytes || byte < 0x80) {
            suffix.push_back(byte);
        } else {
            suffix.push_back(0x81);
            suffix.push_back(static_cast<uint8_t>(byte - 0x80));
        }
    }
    return suffix;
}

bool DeviceIdNamesD4(const std::string& deviceId) {
    const size_t key = deviceId.find("CMD:");
    if (key == std::string::npos) return false;
    const size_t start = key + 4;
    const size_t end = deviceId.find(';', start);
    // Without a ";" the command sets run to the end. "D4" is matched anywhere in that text, so
    // "CMD:ESC,D4;" is true.
    const std::string commandSets =
        deviceId.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return commandSets.find("D4") != std::string::npos;
}

}  // namespace zel
