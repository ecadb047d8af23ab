/*
 * Lists the link categories zelquery asks about and renders each category's answer as text or as
 * JSON. Both forms give one entry per LinkEntry, in the order given.
 */
#include "tools/zelquery/link_output.h"

namespace zelquery {

const std::vector<LinkCategory>& LinkCategories() {
    // The table is built once on the first call and kept for the program's life, so callers may
    // hold the reference.
    static const std::vector<LinkCategory> categories = {
        {6, "support", "support"},
        {11, "ink_shop_introduction", "ink shop introduction"},
        {2, "buy_ink", "buy ink"},
        {7, "smart_ink_service", "smart ink service"},
    };
    return categories;
}

std::string LinksText(const std::string& printer, const std::vector<LinkEntry>& links) {
    std::string out = "links of " + printer + ":\n";
    for (const LinkEntry& link : links) {
        out += std::string("  ") + link.category.name + " (" +
               std::to_string(link.category.number) + "): ";
        // Answer 0 with an empty address prints "(empty)"; any answer other than 0 and -1 prints
        // "none".
        if (link.answer == 0) {
            out += link.address.empty() ? "(empty)" : link.address;
        } else if (link.answer == -1) {
            out += "no printer information";
        } else {
            out += "none";
        }
        out += "\n";
    }
    return out;
}

Json LinksJson(const std::string& printer, const std::vector<LinkEntry>& links) {
    Json list = Json::array();
    for (const LinkEntry& link : links) {
        // The address is kept only for answer 0, even when it is empty; every other answer gives
        // null.
        list.push_back({{"category", link.category.number},
                        {"id", link.category.id},
                        {"name", link.category.name},
                        {"answer", link.answer},
                        {"address", link.answer == 0 ? Json(link.address) : Json(nullptr)}});
    }
    return {{"printer", printer}, {"links", std::move(list)}};
}

}  // namespace zelquery
