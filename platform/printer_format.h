// What a hard copy hands the printer: the ESC/P stream itself, or the page an
// 8-pin printer prints for it, drawn as an image (page_renderer.h) for a
// printer that does not speak ESC/P.
//
// gav's GAV_PRINTER_FORMAT and gavtool's print --format name it; only a
// page queue draws, every other printer takes the stream.
#pragma once

namespace gav {

enum class PrinterFormat { kEscp, kPage };

}  // namespace gav
