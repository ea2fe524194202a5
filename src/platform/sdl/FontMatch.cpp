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

using FontFiles = std::map<FontFamily, std::string>;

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

// Families asked for ahead, while their lookup may not start yet.
std::vector<FontFamily>& Wanted()
{
    static std::vector<FontFamily> wanted;
    return wanted;
}
bool lookupMayStart = false;

// The background lookup's answer, if one was started, among the known files.
void TakeLookedUp(FontFiles& known)
{
    if (Pending().valid()) {
        try {
            known.merge(Pending().get());
        } catch (const std::exception&) {
            // Looked up again when asked for, where the failure is reported.
        }
    }
}

std::string Match(FcConfig* config, const FontFamily& key)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.Name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, key.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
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

FontFiles MatchAll(const std::vector<FontFamily>& wanted)
{
    // A private configuration, loaded once for all the families and dropped right
    // after, keeps fontconfig's caches out of the game's memory for the rest of its life.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        throw Exception("Font configuration could not be loaded");
    }
    FontFiles files;
    for (const FontFamily& key : wanted) {
        std::string file = Match(config, key);
        if (!file.empty()) {
            files.emplace(key, std::move(file));
        }
    }
    FcConfigDestroy(config);
    return files;
}

} // namespace

void PrepareFonts(const std::vector<FontFamily>& families)
{
    Wanted().insert(Wanted().end(), families.begin(), families.end());
    if (lookupMayStart) {
        StartFontLookup();
    }
}

void StartFontLookup()
{
    lookupMayStart = true;
    if (Wanted().empty()) {
        return;
    }
    std::vector<FontFamily> families = std::move(Wanted());
    Wanted().clear();
    TakeLookedUp(Known()); // one lookup at a time
    Pending() = std::async(std::launch::async, [families = std::move(families)] { return MatchAll(families); });
}

void AwaitFontLookup() noexcept
{
    lookupMayStart = false;
    if (Pending().valid()) {
        Pending().wait();
    }
}

std::string MatchFontFile(const FontFamily& family)
{
    FontFiles& known = Known();
    TakeLookedUp(known);
    auto found = known.find(family);
    if (found == known.end()) {
        found = known.insert(MatchAll({family}).extract(family)).position;
    }
    if (found == known.end() || found->second.empty()) {
        throw Exception("No font found for " + family.Name);
    }
    return found->second;
}

} // namespace kolvain::platform
