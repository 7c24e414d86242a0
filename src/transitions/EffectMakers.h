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

// ZoomEffect.cpp
std::unique_ptr<Effect> MakeZoom(const EffectSetup& setup);

// SnowEffect.cpp and SprayEffect.cpp: blocks set off one per step, spread over the frames.
std::unique_ptr<Effect> MakeSnow(const EffectSetup& setup);
std::unique_ptr<Effect> MakeSpray(const EffectSetup& setup);

// ImplodeEffects.cpp: 9 x 7 cells that shrink towards the centre or fly apart.
std::unique_ptr<Effect> MakeImplode(const EffectSetup& setup);
std::unique_ptr<Effect> MakeExplode(const EffectSetup& setup);

}  // namespace lumora::transitions
