// The page's keys (KeyboardEvent.key) as virtual-key codes: only the keys somebody reads.
#include <array>
#include <string>
#include <string_view>
#include <vector>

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

std::vector<std::string> DomKeyNames()
{
    std::vector<std::string> names;
    for (const KeyName& k : Keys)
        names.emplace_back(k.name);
    return names;
}

} // namespace kolvain::platform
