/*
 * Maps a GeoID to the warning dialog type, check interval and dialog parameter of the group that
 * lists it. The lookup is a linear scan over fixed groups.
 */
#include "cartridge/geo_rules.h"

#include <cstddef>

namespace zel {
namespace {

// One group: the three values shared by every GeoID it lists, plus the ID array and its length.
struct GeoGroup {
    int32_t warningDialogType;
    int32_t intervalType;
    int32_t dialogParameter;
    const int32_t* geoIds;
    size_t count;
};

const int32_t kDialog1Never[] = {39, 244, 12, 183};
const int32_t kDialog2Weekly[] = {11,  246, 66,  72, 99, 54,  51,  124, 46,  65, 225,
                                  182, 192, 185, 18, 32, 249, 187, 26,  106, 166};
const int32_t kDialog1Daily[] = {134, 122};
const int32_t kDialog3Always[] = {154, 45};
const int32_t kDialog1Always[] = {151, 104, 237};
const int32_t kDialog2Always[] = {113, 111, 40, 215, 42,  227, 178, 190, 23,
                                  201, 34,  37, 251, 167, 27,  165, 138, 7299303};
const int32_t kDialog0Always[] = {
    110, 68,  5,     3,   224, 4,   6,   7,     9,   8,   261, 117, 118, 121, 240, 241, 67,  70,
    73,  71,  14,    164, 176, 89,  57,  197,   87,  49,  86,  100, 196, 59,  98,  136, 93,  88,
    108, 129, 50,    43,  205, 233, 263, 214,   213, 62,  90,  264, 223, 221, 220, 217, 143, 212,
    260, 208, 210,   269, 343, 216, 239, 75,    41,  234, 61,  94,  232, 235, 175, 254, 173, 334,
    177, 17,  253,   184, 109, 77,  306, 81,    84,  35,  245, 38,  28,  29,  21,  191, 25,  19,
    193, 331, 19618, 149, 156, 157, 163, 15126, 160, 162, 168, 152, 159, 125, 126, 140, 141, 148,
    145, 142, 200,   147, 204, 146, 139, 198,   203, 242, 69,  209};

// The count comes from the array's size, so adding an ID to an array needs no other change.
#define ZEL_GEO_GROUP(type, interval, parameter, ids) \
    { type, interval, parameter, ids, sizeof(ids) / sizeof(ids[0]) }

// Searched in this order; a GeoID listed in two groups would get the first.
const GeoGroup kGeoRuleTable[] = {
    ZEL_GEO_GROUP(1, kCheckIntervalNever, 0, kDialog1Never),
    ZEL_GEO_GROUP(2, kCheckIntervalWeekly, 0, kDialog2Weekly),
    ZEL_GEO_GROUP(1, kCheckIntervalDaily, 1, kDialog1Daily),
    ZEL_GEO_GROUP(3, kCheckIntervalAlways, 1, kDialog3Always),
    ZEL_GEO_GROUP(1, kCheckIntervalAlways, 1, kDialog1Always),
    ZEL_GEO_GROUP(2, kCheckIntervalAlways, 1, kDialog2Always),
    ZEL_GEO_GROUP(0, kCheckIntervalAlways, 1, kDialog0Always),
};

#undef ZEL_GEO_GROUP

}  // namespace

GeoRule FindGeoRule(int32_t geoId) {
    for (const GeoGroup& group : kGeoRuleTable) {
        for (size_t i = 0; i < group.count; ++i) {
            if (group.geoIds[i] == geoId) {
                return {geoId, group.warningDialogType, group.intervalType, group.dialogParameter};
            }
        }
    }
    // An unlisted GeoID gets the first warning dialog, an interval of never and parameter 0.
    return {geoId, 0, kCheckIntervalNever, 0};
}

}  // namespace zel
