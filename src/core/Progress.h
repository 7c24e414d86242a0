// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lumora::core {

// Progress of long work, shaped like a progress bar so the same code drives the window's bar,
// the command line and the tests. An implementation may use each call to let its user interface
// repaint; none of them may throw.
class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void SetMax(int max) = 0;
  virtual void SetPosition(int position) = 0;
  virtual int Position() const = 0;
  virtual int Max() const = 0;
  virtual void SetVisible(bool visible) = 0;
};

// Keeps the values and nothing else; a base for front ends that only print now and then.
class ProgressState : public IProgress {
 public:
  void SetMax(int max) override { max_ = max; }
  void SetPosition(int position) override { position_ = position; }
  int Position() const override { return position_; }
  int Max() const override { return max_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Visible() const { return visible_; }

 private:
  int max_ = 100;
  int position_ = 0;
  bool visible_ = false;
};

}  // namespace lumora::core
