// The page's keys (KeyboardEvent.key) as virtual-key codes: only the keys somebody reads.
#include <array>
#include <string>
#include <string_view>

#include "input/VirtualKeys.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

struct KeyName {
    std::string_view name;
    int key;
};

// The keypad's arrows give these names with Num Lock off, and digits with it on, as the desktop's do.
constexpr std::array<KeyName, 7> Keys{{
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"Enter", VK_RETURN},
    {" ", VK_SPACE},
    {"Escape", VK_ESCAPE},
}};

} // namespace

int VirtualKeyFromDom(const std::string& key) noexcept
{
    for (const KeyName& k : Keys) {
        if (k.name == key)
            return k.key;
    }
    return 0;
}

const char* DomKeyNames() noexcept
{
    // One a line: Space's name is a space.
    static const std::string names = [] {
        std::string all;
        for (const KeyName& k : Keys) {
            if (!all.empty())
                all += '\n';
            all += k.name;
        }
        return all;
    }();
    return names.c_str();
}

} // namespace kolvain::platform
