// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumora::core {
namespace {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
// The first pass keeps 6 fraction bits so the second does not round twice.
constexpr int kMidBits = 6;

// Which source pixels make one target pixel on one axis, and with what weights (summing to kOne).
struct Taps {
  std::vector<int> first;   // first source index per target index
  std::vector<int> count;   // number of taps per target index
  std::vector<int> weight;  // all weights, target after target
  std::vector<int> offset;  // where each target's weights start
};

// Taps for target indices [from, to) of a `dst`-long axis drawn from a `src`-long one.
Taps MakeTaps(int src, int dst, int from, int to) {
  Taps t;
  const int n = to - from;
  t.first.resize(n);
  t.count.resize(n);
  t.offset.resize(n);
  const double scale = static_cast<double>(src) / dst;
  std::vector<double> w;
  for (int i = 0; i < n; ++i) {
    const int d = from + i;
    w.clear();
    int first = 0;
    if (dst <= src) {
      // Area average over the source interval [d*scale, (d+1)*scale).
      const double lo = d * scale, hi = (d + 1) * scale;
      first = std::clamp(static_cast<int>(std::floor(lo)), 0, src - 1);
      const int last = std::clamp(static_cast<int>(std::ceil(hi)) - 1, first, src - 1);
      for (int s = first; s <= last; ++s) {
        const double overlap = std::min(hi, s + 1.0) - std::max(lo, static_cast<double>(s));
        w.push_back(std::max(overlap, 0.0));
      }
    } else {
      // Linear interpolation between the two nearest pixel centres, clamped at the edges.
      const double centre = std::clamp((d + 0.5) * scale - 0.5, 0.0, src - 1.0);
      first = std::min(static_cast<int>(centre), src - 1);
      const double f = centre - first;
      w.push_back(1.0 - f);
      if (first + 1 < src) w.push_back(f);
    }
    double sum = 0;
    for (double v : w)
      sum += v;
    t.first[i] = first;
    t.count[i] = static_cast<int>(w.size());
    t.offset[i] = static_cast<int>(t.weight.size());
    int given = 0, biggest = 0;
    for (std::size_t k = 0; k < w.size(); ++k) {
      const int q = static_cast<int>(std::lround(w[k] / sum * kOne));
      t.weight.push_back(q);
      given += q;
      if (q > t.weight[t.offset[i] + biggest]) biggest = static_cast<int>(k);
    }
    t.weight[t.offset[i] + biggest] += kOne - given;  // weights sum to exactly one
  }
  return t;
}

}  // namespace

void StretchHalftone(const Bitmap24& source, Bitmap24& target, const Rect& r) {
  if (source.IsEmpty() || r.Width() <= 0 || r.Height() <= 0) return;
  const int x0 = std::max(r.left, 0), x1 = std::min(r.right, target.Width());
  const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, target.Height());
  if (x0 >= x1 || y0 >= y1) return;

  const Taps hx = MakeTaps(source.Width(), r.Width(), x0 - r.left, x1 - r.left);
  const Taps vy = MakeTaps(source.Height(), r.Height(), y0 - r.top, y1 - r.top);
  const int outW = x1 - x0, outH = y1 - y0;

  // The vertical pass runs first: its inner loop walks whole rows and vectorises, and when
  // shrinking it leaves the horizontal pass only the target's rows. Only the source columns
  // some target column needs take part.
  const int colFirst = hx.first.front();
  const int colLast = hx.first.back() + hx.count.back() - 1;
  const int span = (colLast - colFirst + 1) * 3;
  std::vector<std::uint16_t> mid(static_cast<std::size_t>(outH) * span);
  std::vector<int> acc(span);
  for (int j = 0; j < outH; ++j) {
    std::fill(acc.begin(), acc.end(), 0);
    const int* w = vy.weight.data() + vy.offset[j];
    for (int k = 0; k < vy.count[j]; ++k) {
      const std::uint8_t* row = source.Row(vy.first[j] + k) + colFirst * 3;
      const int wk = w[k];
      for (int c = 0; c < span; ++c)
        acc[c] += wk * row[c];
    }
    std::uint16_t* out = mid.data() + static_cast<std::size_t>(j) * span;
    constexpr int shift = kWeightBits - kMidBits, half = 1 << (shift - 1);
    for (int c = 0; c < span; ++c)
      out[c] = static_cast<std::uint16_t>((acc[c] + half) >> shift);
  }

  for (int j = 0; j < outH; ++j) {
    const std::uint16_t* src = mid.data() + static_cast<std::size_t>(j) * span;
    std::uint8_t* dst = target.Row(y0 + j) + x0 * 3;
    for (int i = 0; i < outW; ++i) {
      const std::uint16_t* p = src + (hx.first[i] - colFirst) * 3;
      const int* w = hx.weight.data() + hx.offset[i];
      int b = 0, g = 0, red = 0;
      for (int k = 0; k < hx.count[i]; ++k, p += 3) {
        b += w[k] * p[0];
        g += w[k] * p[1];
        red += w[k] * p[2];
      }
      constexpr int shift = kWeightBits + kMidBits, half = 1 << (shift - 1);
      dst[3 * i] = static_cast<std::uint8_t>(std::min((b + half) >> shift, 255));
      dst[3 * i + 1] = static_cast<std::uint8_t>(std::min((g + half) >> shift, 255));
      dst[3 * i + 2] = static_cast<std::uint8_t>(std::min((red + half) >> shift, 255));
    }
  }
}

Bitmap24 ResizeHalftone(const Bitmap24& source, int width, int height) {
  Bitmap24 out(width, height);
  StretchHalftone(source, out, {0, 0, width, height});
  return out;
}

Bitmap24 RotateQuarters(const Bitmap24& source, int quarters) {
  quarters = ((quarters % 4) + 4) % 4;
  const int w = source.Width(), h = source.Height();
  if (quarters == 0) return source;
  Bitmap24 out = quarters == 2 ? Bitmap24(w, h) : Bitmap24(h, w);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = source.Row(y);
    if (quarters == 2) {
      std::uint8_t* dst = out.Row(h - 1 - y);
      for (int x = 0; x < w; ++x)
        std::memcpy(dst + (w - 1 - x) * 3, src + x * 3, 3);
    } else if (quarters == 1) {
      // Column y of the result, read bottom to top.
      for (int x = 0; x < w; ++x)
        std::memcpy(out.Row(w - 1 - x) + y * 3, src + x * 3, 3);
    } else {
      for (int x = 0; x < w; ++x)
        std::memcpy(out.Row(x) + (h - 1 - y) * 3, src + x * 3, 3);
    }
  }
  return out;
}

}  // namespace lumora::core
