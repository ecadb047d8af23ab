// Fuzz target: any bytes as an install data file, on every kind of system the conditions name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/install_data_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    zel::InstallEnvironment environment;
    environment.driverDir = "C:\\drivers";
    environment.systemDir = "C:\\windows\\system32";
    // The platform numbers come from the input's size, so inputs of different lengths load as
    // different system versions and families.
    environment.platform.major = size % 7;
    environment.platform.minor = size % 3;
    environment.platform.ntFamily = (size & 1) != 0;
    zel::InstallDataTables tables;
    if (tables.Load(file, environment)) {
        // Every path key is looked up with every value name, including pairs that may not belong
        // together, so both lookups run over whatever table was loaded.
        for (const zel::InstallPathEntry& path : tables.Paths()) {
            for (const zel::InstallValueEntry& value : tables.Values()) {
                (void)tables.FindText(path.keyPath, value.name);
                (void)tables.FindNumber(path.keyPath, value.name);
            }
        }
    }
    return 0;
}
