// SPDX-License-Identifier: GPL-3.0-or-later
// Effects on k horizontal bars (10, 20 or 30 by the picture's height) that move in whole units,
// the units spread evenly over the frames between a first frame showing the old picture and a
// last frame showing the new one. Window blinds reveals the new picture in slats growing
// downwards, each starting one unit after the slat above it; Falling bars lets the old picture's
// bars fall away with growing speed, the bottom bar first.
#include <algorithm>
#include <vector>

#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

int BarCount(int height) {
  return height < 200 ? 10 : height <= 1000 ? 20 : 30;
}

// Row where bar i (0 ... k) begins; bar k's is the height itself.
int BarBound(int i, int k, int height) {
  return i >= k ? height : RoundToInt(Extended(i) * height / k);
}

// The frame plan both effects share: Old, n - 2 frames that advance the units to
// Round(L x f / (n - 2)), New. Below 3 frames only Old and New remain.
class UnitEffect : public Effect {
 public:
  using Effect::Effect;

 protected:
  int Prepare() override {
    Paint(work_, old_);
    units_ = 0;
    active_ = 0;
    const int h = work_.Height();
    bars_ = BarCount(h);
    bounds_.clear();
    for (int i = 0; i <= bars_; ++i)
      bounds_.push_back(BarBound(i, bars_, h));
    totalUnits_ = PrepareBars();
    return n_ >= 3 ? n_ : 2;
  }

  int DrawFrame(int f) override {
    if (f == 0) return 1;  // Old, painted by Prepare
    if (n_ < 3 || f == n_ - 1) {
      Paint(work_, new_);
      return 1;
    }
    const int target = RoundToInt(Extended(totalUnits_) * f / (n_ - 2));
    while (units_ < target) {
      ++units_;
      active_ = std::min(active_ + 1, bars_);
      AdvanceUnit();
    }
    DrawBars();
    return 1;
  }

  // Sets up the bars from bounds_ and returns L, the number of units in all.
  virtual int PrepareBars() = 0;
  virtual void AdvanceUnit() = 0;
  virtual void DrawBars() = 0;

  int bars_ = 0;             // k
  std::vector<int> bounds_;  // bar i spans rows bounds_[i - 1] ... bounds_[i] - 1
  int active_ = 0;           // bars set moving so far
 private:
  int units_ = 0;
  int totalUnits_ = 0;
};

class WindowBlindsEffect : public UnitEffect {
 public:
  using UnitEffect::UnitEffect;

 protected:
  int PrepareBars() override {
    slats_.clear();
    for (int i = 1; i <= bars_; ++i)
      slats_.push_back({bounds_[i - 1], bounds_[i], bounds_[i - 1], false});
    return RoundToInt(Extended(work_.Height()) / bars_) + bars_;
  }

  void AdvanceUnit() override {
    for (int i = 0; i < active_; ++i)
      slats_[i].drawnTo = std::min(slats_[i].drawnTo + 1, slats_[i].end);
  }

  void DrawBars() override {
    for (int i = 0; i < active_; ++i) {
      Slat& s = slats_[i];
      if (s.finished) continue;
      CopyRect(work_, new_, 0, s.top, work_.Width(), s.drawnTo - s.top, 0, s.top);
      // Drawn whole once; Work keeps it from then on.
      s.finished = s.drawnTo == s.end;
    }
  }

 private:
  struct Slat {
    int top, end, drawnTo;
    bool finished;
  };
  std::vector<Slat> slats_;
};

class FallingBarsEffect : public UnitEffect {
 public:
  using UnitEffect::UnitEffect;

 protected:
  int PrepareBars() override {
    falling_.clear();
    for (int i = 1; i <= bars_; ++i)
      falling_.push_back({bounds_[i - 1], bounds_[i - 1], bounds_[i], 0});
    // The top bar starts last, after k - 1 units, and falls 1 + 2 + ... + m rows in m units.
    long long m = 0, fallen = 0;
    while (fallen < work_.Height())
      fallen += ++m;
    return bars_ + static_cast<int>(m);
  }

  void AdvanceUnit() override {
    for (int i = bars_ - active_; i < bars_; ++i) {
      Bar& b = falling_[i];
      ++b.speed;
      b.top += b.speed;
      b.bottom += b.speed;
    }
  }

  void DrawBars() override {
    Paint(work_, new_);
    for (const Bar& b : falling_) {
      if (b.top <= work_.Height()) {
        CopyRect(work_, old_, 0, b.sourceTop, work_.Width(), b.bottom - b.top, 0, b.top);
      }
    }
  }

 private:
  struct Bar {
    long long sourceTop, top, bottom, speed;
  };
  std::vector<Bar> falling_;
};

}  // namespace

std::unique_ptr<Effect> MakeWindowBlinds(const EffectSetup& setup) {
  return std::make_unique<WindowBlindsEffect>(setup);
}

std::unique_ptr<Effect> MakeFallingBars(const EffectSetup& setup) {
  return std::make_unique<FallingBarsEffect>(setup);
}

}  // namespace lumora::transitions
