// SPDX-License-Identifier: GPL-3.0-or-later
// The MPEG video writer: the film strip as a Video CD, Super Video CD or XSVCD program stream
// with the music as its sound track.
#pragma once

#include "output/BasicOutput.h"

namespace lumora::output {

// Uses FileName, Pictures, MusicFile (empty: no sound track), VideoType, VideoNorm,
// BackgroundColor, Synchronized, ProgressBar and OnStatus. Reports status 1 while the slides are
// drawn, 2 while the transitions are prepared, 3 while encoding (with the seconds left) and 0 at
// the end, also after an error.
class TMPEGFileOutput : public TBasicOutput {
 public:
  // Draws every slide at the frame size, expands the show into frame files with its
  // transitions and two seconds of background at the end, and encodes them. A failure throws
  // std::runtime_error with the reason; the target is then left as it was, and the frame files
  // are gone either way.
  void Execute() override;
};

}  // namespace lumora::output
