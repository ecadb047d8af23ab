// Keeps the status parser's last word on why a reply was refused, for the sentence that tells it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "status/status_reply_parser.h"

namespace zelquery {

class RefusalReason : public zel::StatusParseTrace {
  public:
    void Line(const char* text) override { m_last = text; }
    void Dump(const uint8_t*, size_t, const char*) override {}
    const std::string& Last() const { return m_last; }

  private:
    std::string m_last;
};

}  // namespace zelquery
