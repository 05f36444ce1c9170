# The Debian package that `cpack -G DEB` makes in the build tree: the install below /usr, with
# the Qt libraries and platform plugins that the program needs to open its window.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovasco32)
set(CPACK_PACKAGE_VENDOR "Trovasco32")
set(CPACK_PACKAGE_CONTACT "Trovasco32 maintainers <maintainers@users.noreply.c-seed-f651f2ec.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mirror copy of a directory tree on a second drive")
set(CPACK_PACKAGE_DESCRIPTION [=[
Trovasco32 keeps a copy of a directory tree on a second drive up to date,
step by step: it reads the source tree, copies every file that is missing
or older on the target, reads the target tree, finds the files whose source
is gone and deletes them. Italian user interface; drive letters stand for
directories, as set in the settings file.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Built against this Qt, the program runs with it or any later 6.x; without the platform plugins
# Qt finds no way to open a window. The C and C++ runtimes are those of Debian 12's GCC 12.
# Liberation Sans (Arial's widths) is the window's first stand-in font: every caption fits its
# place in it as laid out, with no narrowing.
set(qt_at_least "${Qt6Core_VERSION_MAJOR}.${Qt6Core_VERSION_MINOR}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12), \
libqt6core6 (>= ${qt_at_least}), libqt6gui6 (>= ${qt_at_least}), \
libqt6widgets6 (>= ${qt_at_least}), qt6-qpa-plugins (>= ${qt_at_least}), \
libsystemd0 (>= 221), fonts-liberation")
include(CPack)
