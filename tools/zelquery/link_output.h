// What zelquery --links says: the printer's web address of every link category, as text or as
// one JSON object. Portable.
#pragma once

#include <string>
#include <vector>

#include "tools/zelquery/json_values.h"

namespace zelquery {

struct LinkCategory {
    int number;        // as the monitor library is asked
    const char* id;    // a stable name for programs
    const char* name;  // for people
};

// Support, the ink shop's introduction, buying ink, the smart ink service.
const std::vector<LinkCategory>& LinkCategories();

struct LinkEntry {
    LinkCategory category;
    int answer = 1;       // PrGetGoKavroUrl's: 0 an address, 1 none, -1 no printer information
    std::string address;  // in the encoding the output wants (UTF-8 for JSON)
};

// "links of PRINTER:" and one indented line per category: "name (number): address", or "none".
std::string LinksText(const std::string& printer, const std::vector<LinkEntry>& links);

// {"printer", "links": [{"category", "id", "name", "answer", "address"}]}; address null when
// there is none.
Json LinksJson(const std::string& printer, const std::vector<LinkEntry>& links);

}  // namespace zelquery
