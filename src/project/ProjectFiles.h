// SPDX-License-Identifier: GPL-3.0-or-later
// The two project files: the small one (.lms) refers to pictures and music by path, the full one
// (.lml) carries their bytes. Both are a slide count, one tagged record per slide and the music.
#pragma once

#include <QString>
#include <stdexcept>

#include "output/BasicOutput.h"

namespace lumora::project {

// A project file that cannot be saved or loaded; the message names the file and the reason.
class ProjectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The small project file.
//
// Execute writes Pictures and the MusicFile path to FileName: into a temporary file first, which
// replaces the target only when all went well, so a failed save keeps the earlier project.
// Load appends the stored slides to Pictures and sets MusicFile to the stored path. A damaged
// file (a count or length that does not fit, an unknown slide kind, an early end) ends the load
// with a ProjectFileError; the slides read until then stay. Both do nothing when Pictures is
// not set, and hide the progress bar when they end. A file that ends right after its last slide
// loads as a project without music.
class TSFileOutput : public output::TBasicInput {
 public:
  void Execute() override;
  void Load() override;
};

// The full project file: as the small one, with each picture file, each text card's background
// picture and the music file embedded whole.
//
// Execute stops with a ProjectFileError naming a picture that cannot be read (the target stays
// as it was). Load unpacks the embedded files into the extraction folder (see
// model::EmbeddedFiles for how names are kept apart) and points the slides and MusicFile to the
// copies; music stored as "silence.wav", the stand-in for no music, is dropped and MusicFile
// becomes empty.
class TLFileOutput : public output::TBasicInput {
 public:
  void Execute() override;
  void Load() override;

  // Where Load unpacks the files; empty (the default) means core::ExtractionFolder(). The
  // folder must exist.
  const QString& ExtractionFolder() const { return extractionFolder_; }
  void SetExtractionFolder(const QString& folder) { extractionFolder_ = folder; }

 private:
  QString extractionFolder_;
};

}  // namespace lumora::project
