#pragma once
// Puts the private store back as the fixture has it when a test that changed it ends, however it ends:
// after its last assertion, a failed fatal assertion or an exception. Declare it before the first
// change, so that one failing test never leaves a changed store to every later one.

#include "tests/support/LojaTeste.h"

#include <gtest/gtest.h>

#include <exception>

namespace LojaTeste {

class TRestauraLoja {
public:
    TRestauraLoja() = default;
    ~TRestauraLoja() {
        try {
            Recarregar();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the store was not put back: " << e.what();
        }
    }
    TRestauraLoja(const TRestauraLoja&) = delete;
    TRestauraLoja& operator=(const TRestauraLoja&) = delete;
};

} // namespace LojaTeste
