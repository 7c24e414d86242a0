// SPDX-License-Identifier: GPL-3.0-or-later
// A small film strip with every kind of slide, its files, and saving and loading it.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "model/ThumbPic.h"
#include "project/ProjectFiles.h"
#include "support/TestSupport.h"

namespace lumora::test {

using Bytes = std::vector<std::uint8_t>;

QString Q(const std::string& path);
std::string Local(const QString& path);

enum class Kind { kSmall, kFull };

// A scratch folder with pictures, a card background and music files, the user's cache folder
// pointed into it, and helpers that save and load strips.
class ProjectTest : public ::testing::Test {
 protected:
  ProjectTest();

  // Five slides: a.jpg from folder "one", a card with three lines (one empty) over bg.png,
  // another a.jpg from folder "two" (other pixels) with a random duration, a card without a
  // picture, and the first a.jpg again.
  model::SlideList Strip() const;

  // Saves `slides` with `music` into `name` in the scratch folder and returns its path.
  std::string Save(Kind kind, model::SlideList& slides, const QString& music,
                   const std::string& name, core::IProgress* progress = nullptr) const;

  struct Loaded {
    model::SlideList slides;
    QString music;
  };
  // Loads the file, building thumbnails as the film strip does.
  Loaded Load(Kind kind, const std::string& path, core::IProgress* progress = nullptr) const;
  // Loads into `into`, which keeps what was read when the load throws.
  void LoadInto(Kind kind, const std::string& path, Loaded& into,
                core::IProgress* progress = nullptr, bool thumbnails = false) const;

  // The extraction folder under the redirected cache folder.
  std::string ExtractionFolder() const;

  ScratchDir scratch_;
  ScopedEnv cache_;
  QString one_, two_, background_, song_, emptyMusic_;
};

// The bytes SaveToStream writes for a slide: what a project stores of it.
Bytes Record(const model::TThumbPic& slide);

}  // namespace lumora::test
