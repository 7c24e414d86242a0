// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML album: web pages with full-size pictures and thumbnails, expanded from a template
// whose placeholder tags are HTML comments.
#pragma once

#include <QSize>
#include <QString>
#include <memory>

#include "output/AlbumTemplate.h"
#include "output/BasicOutput.h"

namespace lumora::output {

// Tags, matched without regard to letter case:
//   <!--LM.FileName-->      the slide's album name: its picture file's name without folder and
//                           extension (see album::AlbumNames)
//   <!--LM.Exif_Date-->     the picture's EXIF date as read with its thumbnail
//   <!--LM.ThumbSize-->(w,h)<!--/LM.ThumbSize-->            the thumbnail box (100 x 75 without)
//   <!--LM.PhotoList-->...<!--/LM.PhotoList-->              the block once per slide
//   <!--LM.GenerateImage-->folder<!--/LM.GenerateImage-->   folder/NAME.jpg in the Resolution box
//   <!--LM.GenerateThumb-->folder<!--/LM.GenerateThumb-->   folder/NAME_th.jpg in the thumbnail box
//   <!--LM.ParseExternal-->(flag, template, page)<!--/LM.ParseExternal-->
//       another template of the main template's folder into a page of the album's folder, for
//       the slide at hand (flag not 0) or for all slides (flag 0)
// Single tags outside a PhotoList stand for the last slide (or the one slide a nested template is
// expanded for). Folders and pages are relative to the page being written and must stay inside
// the album's folder.
//
// Errors pass to the caller: a template that cannot be read or used (AlbumError naming it), a
// page or picture that cannot be written. Pages and pictures are written whole or not at all.
// A slide whose file is not a supported picture, or is missing, gets no picture files; its tags
// are still replaced.
class THTMLAlbumOutput : public TBasicOutput {
 public:
  THTMLAlbumOutput();
  ~THTMLAlbumOutput() override;

  // Copies everything in the template's folder, sub-folders included but links left out, into
  // the folder of FileName (created when missing), then expands HTMLTemplate into FileName. No
  // template chosen, or one that does not exist, is an AlbumError. The progress bar counts the
  // slides and ends reset and hidden, also after an error.
  void Execute() override;

  // Expands `templateFile` into `outputFile` for slide `index`, or for all slides when `index`
  // is -1. Called from outside, it starts a run of its own: the album's folder is then the
  // folder of `outputFile`, and nested templates are read from the folder of `templateFile`.
  void ProcessTemplate(int index, const QString& templateFile, const QString& outputFile);

 private:
  struct Run;

  QString Expand(const QString& block, int slide, int nestedIndex, QSize thumbSize,
                 const QString& templateFile, const QString& outputFile);
  void GeneratePictures(QString& text, const album::TagPair& tags, int slide, QSize box,
                        const char* suffix, const QString& templateFile, const QString& outputFile);
  void WritePicture(int slide, const QString& folder, QSize box, const char* suffix);
  // The file a slide's pictures are made from: its picture file, or for a text card the card
  // rendered once per run at its design size.
  QString SourceFile(int slide);
  int SlideCount() const;

  std::unique_ptr<Run> run_;
};

}  // namespace lumora::output
