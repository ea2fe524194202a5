// The game's error type: raised by the platform and the widgets, shown by the message loop in a box.
#pragma once

#include <stdexcept>
#include <string>

namespace kolvain {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kolvain
