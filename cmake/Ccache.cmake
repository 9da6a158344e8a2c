# Uses ccache when it is installed. The launcher makes paths relative to the
# work folder so that several checkouts and build folders share one cache.
find_program(QV_CCACHE ccache)
if (QV_CCACHE)
    get_filename_component(QV_CCACHE_BASE "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
    set(QV_CCACHE_LAUNCHER
        ${CMAKE_COMMAND} -E env
            CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
            CCACHE_BASEDIR=${QV_CCACHE_BASE}
            CCACHE_NOHASHDIR=1
        ${QV_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${QV_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QV_CCACHE_LAUNCHER})
endif()
