# The ZIP archive that `cpack -G ZIP` makes in the build tree: one folder with the program, the
# libraries and platform plugin it needs, the step pictures and the instructions, ready to
# unpack and run.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME trovasco32)
set(CPACK_PACKAGE_VENDOR "Trovasco32")
set(CPACK_PACKAGE_FILE_NAME trovasco32-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
