#pragma once
// The number of the db::Error a call raises, 0 when it raises none.

#include "platform/data/error.h"

#include <functional>

namespace testing_support {

inline long long errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace testing_support
