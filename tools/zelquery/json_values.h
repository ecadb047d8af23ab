// The JSON values zelquery's outputs share, and how it prints them. Portable.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace zelquery {

// Objects keep their keys in the order they were added, so that the outputs read naturally.
using Json = nlohmann::ordered_json;

// Text of a JSON value as zelquery prints it: on one line, ASCII only (everything else as \u
// escapes), so that the console's code page cannot garble it.
std::string JsonText(const Json& value);

// A JSON string of bytes that come from the printer or the spooler in no known encoding: each
// byte stands for the character of the same number, so nothing is lost or refused.
Json ByteString(const unsigned char* bytes, size_t count);

// {"step": where it failed, "code": the number it answered, "message": one sentence}.
Json ErrorObject(const std::string& step, long code, const std::string& message);

}  // namespace zelquery
