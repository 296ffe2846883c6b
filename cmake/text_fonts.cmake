# The console fonts the text mode's glyph table is converted from, in the
# order tried: the 14-line VGA face with the most of code page 437 drawn with
# glyphs of their own, then its sister for the few letters it lacks, then the
# 16-line face for the five signs no 14-line font draws (docs/displays.md).
# Both builds read this list: tools/ (Linux) and wiring/web/ (the page).
set(GAV_FONT_DIR "/usr/share/consolefonts" CACHE PATH "Folder of the PSF console fonts")
set(GAV_TEXT_FONTS ${GAV_FONT_DIR}/FullGreek-VGA14.psf.gz ${GAV_FONT_DIR}/Uni2-VGA14.psf.gz
  ${GAV_FONT_DIR}/Uni2-VGA16.psf.gz)
foreach(font ${GAV_TEXT_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install the Debian package console-setup-linux")
  endif()
endforeach()
