// Font family names to font files, through fontconfig, optionally looked up ahead of time.
#include <fontconfig/fontconfig.h>

#include <future>
#include <map>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "platform/sdl/Fonts.h"
#include "platform/Text.h"

namespace kolvain::platform {

namespace {

using FontKey = FontFamily;
using FontFiles = std::map<FontKey, std::string>;

FontFiles& Known()
{
    static FontFiles files;
    return files;
}

std::future<FontFiles>& Pending()
{
    static std::future<FontFiles> pending;
    return pending;
}

std::string Match(FcConfig* config, const FontKey& key)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.first.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, key.second ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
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
    return file;
}

FontFiles MatchAll(const std::vector<FontKey>& wanted)
{
    // A private configuration, loaded once for all the families and dropped right
    // after, keeps fontconfig's caches out of the game's memory for the rest of its life.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        throw Exception("Font configuration could not be loaded");
    }
    FontFiles files;
    for (const FontKey& key : wanted) {
        std::string file = Match(config, key);
        if (!file.empty()) {
            files.emplace(key, std::move(file));
        }
    }
    FcConfigDestroy(config);
    return files;
}

} // namespace

void PrefetchFonts(const std::vector<FontFamily>& families)
{
    Pending() = std::async(std::launch::async, [families] { return MatchAll(families); });
}

void AwaitFontLookup() noexcept
{
    if (Pending().valid()) {
        Pending().wait();
    }
}

std::string MatchFontFile(const FontFamily& family)
{
    FontFiles& known = Known();
    if (Pending().valid()) {
        try {
            known.merge(Pending().get());
        } catch (const std::exception&) {
            // Looked up again below, where the failure is reported.
        }
    }
    const FontKey& key = family;
    auto found = known.find(key);
    if (found == known.end()) {
        found = known.insert(MatchAll({key}).extract(key)).position;
    }
    if (found == known.end() || found->second.empty()) {
        throw Exception("No font found for " + family.first);
    }
    return found->second;
}

} // namespace kolvain::platform
