/*
 * Checks the text and JSON forms of a printer's link list. Each entry pairs a category from
 * LinkCategories with an answer code and an address; the expected lines show how each combination
 * is worded, and the JSON carries the same facts as fields.
 */
#include <gtest/gtest.h>

#include "tools/zelquery/link_output.h"

namespace zelquery {
namespace {

// One entry per wording: answer 1, answer 0 with an address and with an empty one, and answer -1.
std::vector<LinkEntry> Links() {
    const std::vector<LinkCategory>& categories = LinkCategories();
    return {{categories[0], 1, ""},
            {categories[1], 0, "https://shop.example.invalid/intro"},
            {categories[2], 0, ""},
            {categories[3], -1, ""}};
}

TEST(ZelqueryLinks, EveryCategorySaysItsAddressOrWhyThereIsNone) {
    EXPECT_EQ(LinksText("ZJ", Links()),
              "links of ZJ:\n"
              "  support (6): none\n"
              "  ink shop introduction (11): https://shop.example.invalid/intro\n"
              "  buy ink (2): (empty)\n"
              "  smart ink service (7): no printer information\n");
    const Json json = LinksJson("ZJ", Links());
    EXPECT_EQ(json["printer"], "ZJ");
    ASSERT_EQ(json["links"].size(), 4u);
    EXPECT_EQ(json["links"][0]["category"], 6);
    EXPECT_EQ(json["links"][0]["id"], "support");
    EXPECT_TRUE(json["links"][0]["address"].is_null());
    EXPECT_EQ(json["links"][1]["address"], "https://shop.example.invalid/intro");
    EXPECT_EQ(json["links"][2]["address"], "") << "an empty address is still an address";
    EXPECT_EQ(json["links"][3]["answer"], -1);
}

}  // namespace
}  // namespace zelquery
