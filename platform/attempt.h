// SPDX-License-Identifier: Apache-2.0
// The program's continue-on-error style in one place: a step that fails is
// passed over and the next one runs, without a message.
#pragma once

#include <exception>

namespace quillon {

// Runs one step; a failure ends that step only. True when it ran through.
template<typename Step>
bool attempt(Step &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace quillon
