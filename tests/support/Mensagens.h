#pragma once
// The message of a failure, for tests that compare the exact Portuguese text a call raises.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

// The message of the std::runtime_error that `f` raises, or "(no exception)" when it raises none.
inline std::string Msg(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no exception)";
}

// Expects `f` to raise std::runtime_error carrying exactly `message`.
template <class F> void ExpectRuntimeError(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}
