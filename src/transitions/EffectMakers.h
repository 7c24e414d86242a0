// SPDX-License-Identifier: GPL-3.0-or-later
// The constructors the catalogue lists, one per effect; each family lives in its own file.
#pragma once

#include <memory>

#include "transitions/Effect.h"

namespace lumora::transitions {

// MovingEffects.cpp: whole pictures pushed sideways or up and down.
std::unique_ptr<Effect> MakeSlide(const EffectSetup& setup);
std::unique_ptr<Effect> MakeSlideOver(const EffectSetup& setup);
std::unique_ptr<Effect> MakeFilm(const EffectSetup& setup);

// SplitEffects.cpp: halves or quarters that meet at the centre or part from it.
std::unique_ptr<Effect> MakeSlideClose(const EffectSetup& setup);
std::unique_ptr<Effect> MakeSlideOpen(const EffectSetup& setup);

// BlendEffects.cpp
std::unique_ptr<Effect> MakeFade(const EffectSetup& setup);
std::unique_ptr<Effect> MakeBlend(const EffectSetup& setup);

// CutterEffect.cpp
std::unique_ptr<Effect> MakeCutter(const EffectSetup& setup);

// JelousyEffect.cpp
std::unique_ptr<Effect> MakeJelousy(const EffectSetup& setup);

// GridEffects.cpp: 5 x 5 cells, one per animation step.
std::unique_ptr<Effect> MakeSnake(const EffectSetup& setup);
std::unique_ptr<Effect> MakeBlock(const EffectSetup& setup);

// BarEffects.cpp: horizontal slats or bars paced in units.
std::unique_ptr<Effect> MakeWindowBlinds(const EffectSetup& setup);
std::unique_ptr<Effect> MakeFallingBars(const EffectSetup& setup);

}  // namespace lumora::transitions
