// Nothing is thrown across an export: each export runs its body through AtExportBoundary, which
// turns any exception the body lets out into the export's failure result.
#pragma once

namespace zel {

template <class Result, class Body>
Result AtExportBoundary(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// For an export without a result: an exception only ends the body.
template <class Body>
void AtExportBoundary(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace zel
