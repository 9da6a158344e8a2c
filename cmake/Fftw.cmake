# FFTW (single precision), which the analyser's engine calls directly.
#
# pkg-config finds it; the plug-in links its static archive from the folder
# pkg-config names, so the bundle needs no FFTW installed on the user's
# machine. The archive's symbols are kept private to the bundle (see
# Plugin.cmake), so the planner it serialises is its own even in a host that
# loads another FFTW.

pkg_check_modules(FFTW3F REQUIRED fftw3f)

find_library(QV_FFTW3F_STATIC_LIBRARY
    NAMES libfftw3f.a
    HINTS ${FFTW3F_LIBDIR} ${FFTW3F_LIBRARY_DIRS} ${FFTW3F_STATIC_LIBRARY_DIRS})

if (NOT QV_FFTW3F_STATIC_LIBRARY)
    message(FATAL_ERROR "The static FFTW library libfftw3f.a was not found next to the "
        "fftw3f that pkg-config reports (${FFTW3F_LIBDIR}); install FFTW's development package "
        "(Debian: libfftw3-dev).")
endif()

add_library(qv_fftw3f STATIC IMPORTED GLOBAL)
set_target_properties(qv_fftw3f PROPERTIES
    IMPORTED_LOCATION ${QV_FFTW3F_STATIC_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES "${FFTW3F_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES m)
