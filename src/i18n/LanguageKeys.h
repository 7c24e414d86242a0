// SPDX-License-Identifier: GPL-3.0-or-later
// Every key of the "Strings" section that the program looks up, with the Format placeholders its
// text must carry, in order. The shipped language file is checked against this list, and so can
// the callers be.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace lumora::i18n {

struct LanguageKey {
  std::string_view key;
  // The placeholders of the text in argument order ("%s%d%d%s%s"); empty for texts that are not
  // formatted.
  std::string_view arguments;
};

inline constexpr auto kStringKeys = std::to_array<LanguageKey>({
    // Transition names, in the order of the transition lists.
    {"None", ""},
    {"Random", ""},
    {"Slide1", ""},
    {"Slide2", ""},
    {"Film1", ""},
    {"Film2", ""},
    {"Zoom", ""},
    {"Fade", ""},
    {"Cutter1", ""},
    {"Cutter2", ""},
    {"Jelousy", ""},
    {"WindowBlindsT", ""},
    {"Block", ""},
    {"Snow", ""},
    {"Spray", ""},
    {"Snake1", ""},
    {"Snake2", ""},
    {"Blend", ""},
    {"SlideOver1", ""},
    {"SlideOver2", ""},
    {"SlideCloseH", ""},
    {"SlideCloseV", ""},
    {"SlideCloseD", ""},
    {"SlideOpenH", ""},
    {"SlideOpenV", ""},
    {"SlideOpenD", ""},
    {"Implode", ""},
    {"Explode", ""},
    {"FallingBarsD", ""},
    // Slide hints: file, width, height, transition, duration; a card's background picture first.
    {"Second", ""},
    {"Seconds", ""},
    {"PictureHint", "%s%d%d%s%s"},
    {"IntroHint", "%s%d%d%s%s"},
    {"FilmHint", "%d%d%s%s"},
    // Source pane: file, width, height, extension, kilobytes.
    {"SourceImageHint", "%s%d%d%s%s"},
    {"SelectedFilename", ""},
    {"Multiselection", ""},
    // Main window.
    {"Global", ""},
    {"NoPictures", ""},
    {"SaveQuestion", ""},
    {"ShellDesc", ""},
    {"LangCode", ""},
    // Create and load commands, the status line (also the CD window's).
    {"ImagesDontExist", ""},
    {"ValidHTMLTemplate", ""},
    {"TypeNotSupported", ""},
    {"FileExists", ""},
    {"HTMLFilter", ""},
    {"Status1", ""},
    {"Status2", ""},
    {"Status3", ""},
    {"RemainingTime", "%s"},
    // Save dialog options.
    {"SaveOptions", ""},
    {"ContinuousPlay", ""},
    {"ManualImageChange", ""},
    {"OptimizeFor", ""},
    {"VideoYype", ""},
    {"VideoResolution", ""},
    {"ChooseHTMLTemplate", ""},
    {"VCDTypes", ""},
    // Music button.
    {"AddMusic", ""},
    {"AddMusicHint", ""},
    {"RemoveMusic", ""},
    {"RemoveMusicHint", ""},
    // CD window.
    {"LMBurning", ""},
    {"Noname", ""},
    {"MaxSpeed", ""},
    {"PreparingFiles", ""},
    {"Size", ""},
    {"Abort", ""},
    {"AbortBurning", ""},
    {"AbortErasing", ""},
    {"AspiError", ""},
    {"CDFull", ""},
    {"BurnCDQuestion", ""},
    {"SkipLongFileName", ""},
    {"FileInUse", "%s"},
    {"InvalidFileName", "%s"},
    {"FinalizingTrack", ""},
    {"BurnError", ""},
    {"BurnDone", ""},
    {"ErrorLoadingCue", ""},
    {"SaveMovieFile", ""},
    {"LostOfData", ""},
    {"EraseError", ""},
    {"EraseDone", ""},
    {"CDNotErasable", ""},
});

// How many of the keys above are transition names (the first ones).
inline constexpr std::size_t kTransitionNameCount = 29;

}  // namespace lumora::i18n
