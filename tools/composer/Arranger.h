// From a style to a full piece: tune, bass, chords and drums, section by section.
#pragma once

#include "Score.h"
#include "Style.h"

namespace composer {

Piece Arrange(const Style& style);

// The row sound: a quick bright rising figure, a third of a second long.
Piece RowSound();

} // namespace composer
