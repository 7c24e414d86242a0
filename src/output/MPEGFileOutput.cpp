// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/MPEGFileOutput.h"

#include <QFile>
#include <string>
#include <vector>

#include "output/MclMovie.h"
#include "output/PreparedSlides.h"
#include "transitions/RenderSequence.h"

namespace lumora::output {

void TMPEGFileOutput::Execute() {
  std::vector<std::string> music;
  ReportStatus(1);
  // Leaving, also on an error: the bar hidden, the status cleared, then the sequence and the
  // slide files (declared below, so freed first) deleted.
  struct Finish {
    TMPEGFileOutput& output;
    ~Finish() {
      output.SetProgressVisible(false);
      output.ReportStatus(0);
    }
  } finish{*this};

  TMclPictureTransitionMovie movie;
  // This throws std::invalid_argument for an unknown type or norm before any slide is drawn. It
  // sets Width, Height and FrameRate, which the sequence copies next.
  ApplyVideoType(movie, VideoType(), VideoNorm());

  PreparedSlides slides;
  transitions::TTransitionPictureList sequence;
  sequence.BackgroundColor = BackgroundColor();
  sequence.Synchronized = Synchronized();
  sequence.FrameRate = movie.FrameRate;
  sequence.ProgressBar = ProgressBar();
  sequence.AddTail = true;
  sequence.TailWidth = movie.Width;
  sequence.TailHeight = movie.Height;

  const int count = Pictures() ? static_cast<int>(Pictures()->size()) : 0;
  ResetProgress(count);
  for (int i = 0; i < count; ++i) {
    // Each slide is drawn at the movie's frame size. The last argument is true only for SVCD and
    // XSVCD.
    slides.Add(*(*Pictures())[static_cast<std::size_t>(i)], sequence, movie.Width, movie.Height,
               VideoTypeDisplaysAs4x3(VideoType()));
    StepProgress();
  }
  if (!MusicFile().isEmpty()) music.push_back(QFile::encodeName(MusicFile()).toStdString());
  ReportStatus(2);

  // These three steps run before SetPictures, whose Build then turns the list into frame files at
  // the movie's frame rate.
  sequence.ResolveRandom();
  sequence.AssignTransitionTimes();
  sequence.AdjustDurations();

  movie.SetAudioFiles(music);
  movie.SetPictures(&sequence);
  movie.FileName = QFile::encodeName(FileName()).toStdString();
  ReportStatus(3);

  // The bar still stands at the slide count from drawing, so it restarts at 0. EncodeStarted then
  // sets its maximum to the frame count.
  SetProgressPosition(0);
  movie.ProgressBar = ProgressBar();
  movie.OnStatus = OnStatus();
  movie.Convert();
}

}  // namespace lumora::output
