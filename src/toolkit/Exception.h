// The toolkit's error type: thrown out of handlers, shown by the message loop.
#pragma once

#include <stdexcept>
#include <string>

namespace kolvain {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kolvain
