# The one warning list for the project's own code. Every target of ours links
# qv_warnings; JUCE's module sources are compiled in targets of their own
# (cmake/Juce.cmake) and keep JUCE's settings, since they are not ours to fix.
include_guard(GLOBAL)

set(QV_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wsign-compare -Wunreachable-code
    -Wcast-align -Wreorder -Wuninitialized
    -Wno-implicit-fallthrough -Wno-maybe-uninitialized -Wno-ignored-qualifiers)

add_library(qv_warnings INTERFACE)
target_compile_options(qv_warnings INTERFACE ${QV_WARNING_FLAGS})
