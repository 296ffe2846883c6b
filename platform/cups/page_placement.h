// Where the page an 8-pin printer prints goes on a page printer's sheet.
//
// The renderer draws the whole 8.5 x 11 inch sheet, the top of form at its
// first row and the head's left margin 1/4 inch in (page_renderer.h). A page
// printer cannot print its own margins, so a sheet sent as it is loses the
// bands at the top of form. Each sheet is moved down by the queue's top
// margin, and right by as much as its left margin lies past the head's, so
// the first band, and the head's first column, land inside the printable
// area; white comes in above and to the left, and what is moved past the
// bottom or right edge is dropped (a hard copy from gav ends inches above).
// A queue without margins, or a smaller left one, gets the sheet as drawn.
// This does not scale the page: dots keep their size and spacing.
#pragma once

#include "platform/page_renderer.h"

namespace gav {

// A queue's margins for the sheet, in hundredths of a millimetre, as IPP
// gives them (media-top-margin, media-left-margin).
struct SheetMargins {
  int top = 0;
  int left = 0;
};

// The head's left margin on the sheet: 1/4 inch, in hundredths of a millimetre.
inline constexpr int kHeadLeftMargin = 635;

// Pixels at `dpi` that cover `hundredths` of a millimetre, rounded up so the
// margin is never entered.
int MarginPixels(int hundredths, int dpi);

void PlaceInPrintableArea(RenderedPage& page, const SheetMargins& margins);

}  // namespace gav
