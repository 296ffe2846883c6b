// make_samples DIR: writes the sample pictures CHART.PIC, SCENE.PIC and
// RAMP.PIC into DIR. The output is the same on every run and every machine
// (integer arithmetic and square roots only), so the checked-in copies can be
// compared with a fresh run.
//
// Every picture is well-formed: each nibble is a grade 0 to 7. The parts
// outside the shown area (columns 240 to 255, rows 232 to 255) are grade 0.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "picture/picture.h"
#include "platform/pc/page.h"

namespace {

using gav::Picture;

constexpr int kShownColumns = gav::kShownArea.columns;
constexpr int kShownRows = gav::kShownArea.rows;

// Fills the shown area from a function of (column, row).
Picture Paint(const std::function<int(int, int)>& grade_at) {
  Picture pic{};
  for (int row = 0; row < kShownRows; ++row) {
    for (int column = 0; column < kShownColumns; ++column) {
      gav::SetGrade(pic, column, row, grade_at(column, row));
    }
  }
  return pic;
}

// A 4 x 4 ordered dither turns a brightness of 0 to 7 * 16 (sixteenths of a
// grade) into grades, so smooth shading keeps its smoothness at eight grades.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int Dither(int sixteenths, int column, int row) {
  if (sixteenths < 0) sixteenths = 0;
  if (sixteenths > 7 * 16) sixteenths = 7 * 16;
  const int grade = sixteenths / 16 + ((sixteenths % 16) > kBayer[row % 4][column % 4] ? 1 : 0);
  return grade > 7 ? 7 : grade;
}

// The grade chart:
//   rows   0 to  95  eight bars of grades 0 to 7, 30 columns each
//   rows  96 to 127  one-pixel lines: vertical, then horizontal, grade 7 on 0
//   rows 128 to 159  checkers of 1, 2 and 4 pixels, grade 7 and 0, then 5 and 2
//   rows 160 to 191  grade steps rising in 15-column strips, then falling
//   rows 192 to 231  edges: a diagonal, a ring, a square, a rising line
// and a grade-7 frame one pixel wide around the whole area.
int ChartGrade(int column, int row) {
  if (row == 0 || row == kShownRows - 1 || column == 0 || column == kShownColumns - 1) return 7;
  if (row < 96) return column / 30;
  if (row < 112) return column < 120 ? (column % 2 == 0 ? 7 : 0) : (column % 4 < 2 ? 7 : 0);
  if (row < 128) return column < 120 ? (row % 2 == 0 ? 7 : 0) : (row % 4 < 2 ? 7 : 0);
  if (row < 160) {
    const int band = column / 60;
    const int size = band == 0 ? 1 : band == 1 ? 2 : 4;
    const bool on = ((column / size) + (row / size)) % 2 == 0;
    if (band == 3) return on ? 5 : 2;
    return on ? 7 : 0;
  }
  if (row < 176) return (column / 15) % 8;
  if (row < 192) return 7 - (column / 15) % 8;
  // Edges over a grade-3 ground.
  const int local_row = row - 192;  // 0 to 39
  if (column < 60) return (column - 10 == local_row) ? 7 : 3;
  if (column < 120) {
    const int dx = column - 90;
    const int dy = local_row - 20;
    const int distance_squared = dx * dx + dy * dy;
    return (distance_squared >= 14 * 14 && distance_squared < 17 * 17) ? 0 : 3;
  }
  if (column < 180)
    return (column >= 130 && column < 170 && local_row >= 5 && local_row < 35) ? 6 : 1;
  return (local_row == 39 - (column - 180) * 39 / 59) ? 0 : 4;
}

// A shaded sphere over hills and a sky with a sun.
int SceneGrade(int column, int row) {
  // The sphere, lit from the upper left.
  const double sphere_x = 150.0;
  const double sphere_y = 160.0;
  const double radius = 55.0;
  const double dx = (column - sphere_x) / radius;
  const double dy = (row - sphere_y) / radius;
  const double d2 = dx * dx + dy * dy;
  if (d2 <= 1.0) {
    const double dz = std::sqrt(1.0 - d2);
    // Light direction (-0.5, -0.6, 0.62), about unit length.
    double light = -0.5 * dx - 0.6 * dy + 0.62 * dz;
    if (light < 0) light = 0;
    const int sixteenths = 8 + static_cast<int>(light * 104.0);
    return Dither(sixteenths, column, row);
  }
  // The sun, a bright disc with a soft rim.
  const int sun_dx = column - 190;
  const int sun_dy = row - 40;
  const int sun_d2 = sun_dx * sun_dx + sun_dy * sun_dy;
  if (sun_d2 < 18 * 18) return 7;
  // Two rows of rounded hills, the nearer one darker.
  const int near_phase = (column + 20) % 120 - 60;  // -60 to 59
  const int near_top = 180 - (60 * 60 - near_phase * near_phase) / 90;
  const int far_phase = (column + 70) % 160 - 80;
  const int far_top = 140 - (80 * 80 - far_phase * far_phase) / 128;
  if (row >= near_top) return Dither(16 + (row - near_top) / 6, column, row);
  if (row >= far_top) return Dither(40 - (row - far_top) / 4, column, row);
  // The sky: lighter towards the horizon, a halo around the sun.
  int sky = 48 + row * 48 / 110;
  if (sun_d2 < 40 * 40) sky += (40 * 40 - sun_d2) / 50;
  return Dither(sky, column, row);
}

// A smooth dithered ramp from black at the left to white at the right above
// the eight plain steps.
int RampGrade(int column, int row) {
  if (row < 116) return Dither(column * 7 * 16 / (kShownColumns - 1), column, row);
  return column / 30;
}

bool Write(const std::string& path, const Picture& pic) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(pic.data()), static_cast<std::streamsize>(pic.size()));
  out.close();
  if (!out) std::fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples DIR\n");
    return 64;
  }
  const std::string directory = argv[1];
  bool ok = Write(directory + "/CHART.PIC", Paint(ChartGrade));
  ok = Write(directory + "/SCENE.PIC", Paint(SceneGrade)) && ok;
  ok = Write(directory + "/RAMP.PIC", Paint(RampGrade)) && ok;
  return ok ? 0 : 1;
}
