# The Debian package: `cpack -G DEB` in the build folder writes
# gav_VERSION_ARCH.deb (docs/packaging.md).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gav)
set(CPACK_PACKAGE_VENDOR "gav maintainers")
set(CPACK_PACKAGE_CONTACT "gav maintainers <maintainers@users.noreply.c-seed-236c7914.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for 256 x 256 eight-grade grey-scale .PIC pictures")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "gav shows .PIC pictures (32768 bytes of grey nibbles, 256 x 256 pixels at
eight grades) on a Hercules-style 720 x 348 page: the full-screen view at four
grades and a window at all eight, in a window on the desktop, in a sixel,
kitty or plain terminal, or headless. It prints a picture as ESC/P
dot-matrix graphics to a printer device or a file.
.
gavtool converts PNG and netpbm images to and from .PIC, writes either view
as a PNG, writes the hard-copy stream, previews a printer stream as the
printed page and makes thumbnails for file managers.")
# Directories in the package as Debian wants them, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
