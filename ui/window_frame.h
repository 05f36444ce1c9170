#pragma once
// The main window's place and size are given as its outer ones, frame included. The frame is
// taken at its classic size (4 pixels round, 23 at the top with the caption), whatever the
// desktop draws, so a place and size written and read back give the same window every run.
#include <QRect>

namespace ui {

inline constexpr int kFrameLeft = 4;
inline constexpr int kFrameTop = 23;
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 27;

inline QRect ClientOfOuter(const QRect& outer) {
  return QRect(outer.x() + kFrameLeft, outer.y() + kFrameTop, outer.width() - kFrameWidth,
               outer.height() - kFrameHeight);
}

inline QRect OuterOfClient(const QRect& client) {
  return QRect(client.x() - kFrameLeft, client.y() - kFrameTop, client.width() + kFrameWidth,
               client.height() + kFrameHeight);
}

}  // namespace ui
