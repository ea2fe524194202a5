// Font family names to font files, through fontconfig.
#include <fontconfig/fontconfig.h>

#include <map>
#include <utility>

#include "toolkit/Exception.h"
#include "toolkit/Font.h"

namespace kolvain {

namespace {

std::string Match(const std::string& family, bool bold)
{
    // A private configuration, dropped right after the match, keeps fontconfig's
    // caches out of the game's memory for the rest of its life.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        throw Exception("Font configuration could not be loaded");
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    if (file.empty()) {
        throw Exception("No font found for " + family);
    }
    return file;
}

} // namespace

std::string MatchFontFile(const std::string& family, bool bold)
{
    static std::map<std::pair<std::string, bool>, std::string> known;
    const auto key = std::make_pair(family, bold);
    const auto found = known.find(key);
    if (found != known.end()) {
        return found->second;
    }
    return known[key] = Match(family, bold);
}

} // namespace kolvain
