# The packages that `cpack` makes in the build tree. `cpack -G ZIP`: one folder with the program,
# the libraries and platform plugin it needs, the step pictures and the instructions, ready to
# unpack and run. `cpack -G NSIS` (Debian's nsis builds it): an installer of the same files, under
# Program Files for an administrator, in the user's own Documents folder for a user without
# administrator rights, with a Start-menu entry, an entry in the list of installed programs and
# an uninstaller that removes what it installed; the settings file and the state directory live
# in the user's application data, which neither touches.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME trovasco32)
set(CPACK_PACKAGE_VENDOR "Trovasco32")
set(CPACK_PACKAGE_FILE_NAME trovasco32-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
# The values reach the installer's script as they stand here (backslashes and all).
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_PACKAGE_INSTALL_DIRECTORY Trovasco32)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Trovasco32)
set(CPACK_NSIS_PACKAGE_NAME Trovasco32)
set(CPACK_NSIS_DISPLAY_NAME Trovasco32)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer for a 64-bit program: Program Files and the registry are then the 64-bit
# ones, and the installer runs where the program does. An administrator is asked to raise the
# installer's rights and installs for every user; a user without those rights installs for
# themselves (the stock installer demands an administrator).
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nRequestExecutionLevel highest")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/assets/icons/trovasco32.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/assets/icons/trovasco32.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME trovasco32.exe)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The program lies in the install folder itself, not in a bin\ below it as the stock entries
# expect; its Start-menu entry shows the program file's own icon.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
  "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\Trovasco32.lnk' '$INSTDIR\\trovasco32.exe' '' '$INSTDIR\\trovasco32.exe' 0")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\$MUI_TEMP\\Trovasco32.lnk'")
# Each generator names its package: the installer ends in -setup.exe.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows_package_names.cmake)
include(CPack)
