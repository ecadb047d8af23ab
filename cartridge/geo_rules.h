// Which warning dialog a country's users see, and how often the print-time check runs there.
// Portable: no Windows headers.
#pragma once

#include <cstdint>

namespace zel {

// Interval types of the print-time check when the printer did not ask for one.
enum CheckIntervalType : int32_t {
    kCheckIntervalNever = 0,
    kCheckIntervalWeekly = 1,
    kCheckIntervalDaily = 2,
    kCheckIntervalAlways = 3,
};

struct GeoRule {
    int32_t GeoId;
    int32_t WarningDialogType;  // 0 = first warning dialog; 1-3 = the second to fourth
    int32_t IntervalType;       // a CheckIntervalType
    int32_t DialogParameter;
};

// The row of a GeoID; a GeoID not in the table gets {geoId, 0, 0, 0}.
GeoRule FindGeoRule(int32_t geoId);

}  // namespace zel
