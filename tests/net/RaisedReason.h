#pragma once

#include "platform/Exception.h"

#include <functional>
#include <string>

// The reason of the exception the action raises, or "(nothing raised)": failures
// compare as one string in the test's output.
inline std::string raisedReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return "(nothing raised)";
}
