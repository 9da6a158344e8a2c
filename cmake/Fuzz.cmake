# libFuzzer targets for the state-chunk reader and the preset-file readers:
# qv_fuzz_chunk, qv_fuzz_qvrp, qv_fuzz_aupreset, qv_fuzz_vstpreset, qv_fuzz_tfx,
# the seed-corpus generator qv_fuzz_seed_corpus, and qv_fuzzers for all.
#
# They need clang and the shared code built with coverage instrumentation:
#   CC=clang CXX=clang++ cmake ... -DQV_BUILD_FUZZERS=ON \
#       -DQV_SANITIZE="address;undefined;fuzzer-no-link"
# Include this file after cmake/Plugin.cmake, or pass it as
# -DCMAKE_PROJECT_INCLUDE=<this file> (scripts/run-fuzzers.sh does), in which
# case the targets are added once the top-level list file has been read.
include_guard(GLOBAL)

option(QV_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

set(QV_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR}/../fuzz)

function(qv_add_fuzzers)
    if (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QV_BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
    endif()
    if (NOT "fuzzer-no-link" IN_LIST QV_SANITIZE)
        message(FATAL_ERROR "QV_BUILD_FUZZERS needs -DQV_SANITIZE=\"address;undefined;fuzzer-no-link\"")
    endif()

    add_custom_target(qv_fuzzers)

    # One executable per reader; FuzzReaders.cpp picks the reader by QV_FUZZ_READER_<name>.
    foreach (reader chunk qvrp aupreset vstpreset tfx)
        set(target qv_fuzz_${reader})
        add_executable(${target} ${QV_FUZZ_DIR}/FuzzReaders.cpp)
        target_link_libraries(${target} PRIVATE qv_model qv_warnings)
        qv_use_test_flavour(${target})
        target_compile_definitions(${target} PRIVATE QV_FUZZ_READER_${reader}=1)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        add_dependencies(qv_fuzzers ${target})
    endforeach()

    add_executable(qv_fuzz_seed_corpus ${QV_FUZZ_DIR}/MakeSeedCorpus.cpp)
    target_link_libraries(qv_fuzz_seed_corpus PRIVATE qv_model qv_warnings)
    qv_use_test_flavour(qv_fuzz_seed_corpus)
    target_include_directories(qv_fuzz_seed_corpus PRIVATE ${QV_FUZZ_DIR}/../tests/source/processor)
    add_dependencies(qv_fuzzers qv_fuzz_seed_corpus)
endfunction()

if (QV_BUILD_FUZZERS)
    if (TARGET Calvexa)
        qv_add_fuzzers()
    else()
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_add_fuzzers)
    endif()
endif()
