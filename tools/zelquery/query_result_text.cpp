#include "tools/zelquery/query_result_text.h"

#include <cstdio>

namespace zelquery {

std::string DescribeQueryFailure(int result) {
    switch (result) {
        case -50: return "No printer name was given.";
        case -51: return "No place for the reply was given.";
        case -52: return "The printer's driver name could not be read.";
        case -53: return "The bidirectional library could not be loaded for this printer.";
        case -54: return "The bidirectional library lacks an operation the monitor needs.";
        case -55: return "The printer offers no channel that reports its status.";
        case -56: return "Out of memory, or the printer name does not fit the system code page.";
        case -57: return "The printer's model is not the model its driver is made for.";
        case -58: return "The query's worker thread could not be started.";
        case -99: return "The bidirectional library faulted during the query.";
        case -17: return "The printer is busy and did not report its status (-17).";
        default: break;
    }
    return "The bidirectional library refused the query with result " + std::to_string(result) +
           ".";
}

std::string HexLines(const unsigned char* bytes, size_t count) {
    std::string out;
    char cell[16];
    for (size_t line = 0; line < count; line += 16) {
        std::snprintf(cell, sizeof(cell), "%04zx ", line);
        out += cell;
        for (size_t i = line; i < line + 16 && i < count; ++i) {
            std::snprintf(cell, sizeof(cell), " %02X", bytes[i]);
            out += cell;
        }
        out += '\n';
    }
    return out;
}

std::string EscapedText(const unsigned char* bytes, size_t count) {
    std::string out;
    char cell[8];
    for (size_t i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(cell, sizeof(cell), "\\x%02X", c);
            out += cell;
        }
    }
    return out;
}

}  // namespace zelquery
