# Sanitizer and fuzzer builds. Included before any target, so every target of
# the tree, our own and the zerfal_juce library alike, is instrumented: a
# sanitizer that sees only part of the program misses races and overflows in
# the rest, and ASan reports false overflows across instrumented and plain code.
#
#   -DZERFAL_SANITIZE=address,undefined   AddressSanitizer and UBSan
#   -DZERFAL_SANITIZE=thread              ThreadSanitizer
#   -DZERFAL_BUILD_FUZZERS=ON             libFuzzer targets in tests/fuzz (clang;
#                                         implies address,undefined)
#
# Use a build directory of its own for each (build-asan, build-tsan, build-fuzz).

# clang links a sanitizer's runtime into executables only, and JUCE links the
# plug-in with --no-undefined: the instrumented module finds the runtime in the
# instrumented executable that loads it (the tests, the host tool).
function(zerfal_leave_sanitizer_runtime_to_the_host)
    if(TARGET ZerfalSpheres_VST3)
        target_link_options(ZerfalSpheres_VST3 PRIVATE -Wl,-z,undefs)
    endif()
endfunction()

set(ZERFAL_SANITIZE "" CACHE STRING "Sanitizers for every target: address,undefined or thread")
set_property(CACHE ZERFAL_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")
option(ZERFAL_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)

if(ZERFAL_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ZERFAL_BUILD_FUZZERS needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()

    if(ZERFAL_SANITIZE STREQUAL "")
        set(ZERFAL_SANITIZE "address,undefined" CACHE STRING "" FORCE)
    elseif(NOT ZERFAL_SANITIZE STREQUAL "address,undefined")
        message(FATAL_ERROR "The fuzzers run with address,undefined, not ${ZERFAL_SANITIZE}")
    endif()
endif()

if(NOT ZERFAL_SANITIZE STREQUAL "")
    if(NOT ZERFAL_SANITIZE MATCHES "^(address,undefined|thread)$")
        message(FATAL_ERROR "ZERFAL_SANITIZE is address,undefined or thread, not ${ZERFAL_SANITIZE}")
    endif()

    # UBSan's checks stay recoverable, so its suppressions (tests/sanitizer) can
    # work; the scripts set halt_on_error, so every other finding stops the program.
    add_compile_options(-fsanitize=${ZERFAL_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${ZERFAL_SANITIZE})

    if(ZERFAL_BUILD_FUZZERS)
        # Coverage for the fuzzer's guidance everywhere; the fuzz targets add the driver.
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()

    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        cmake_language(DEFER CALL zerfal_leave_sanitizer_runtime_to_the_host)
    endif()
endif()
