# The JUCE modules, compiled once into one static library that the plug-in,
# the tests, the tools and the benchmarks all link.

add_library(zerfal_juce STATIC)

target_link_libraries(zerfal_juce
    PRIVATE
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_core
        juce::juce_data_structures
        juce::juce_dsp
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_opengl
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(zerfal_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    INTERFACE
        $<TARGET_PROPERTY:zerfal_juce,COMPILE_DEFINITIONS>)

# System includes: JUCE's own headers are not held to our warning rules.
target_include_directories(zerfal_juce SYSTEM
    INTERFACE
        $<TARGET_PROPERTY:zerfal_juce,INCLUDE_DIRECTORIES>)

# Our own sources: strict warnings, as errors, so none creeps in (the
# sanitizer builds too: they are clang's, so CI checks our code with both
# compilers without a build of its own); and no
# contraction of a * b + c into fused multiply-adds, so the audio arithmetic is
# exactly the arithmetic written.
add_library(zerfal_compile_options INTERFACE)
target_compile_options(zerfal_compile_options INTERFACE
    -Wall -Wextra -Wshadow -Wfloat-conversion -Werror
    -ffp-contract=off -fno-fast-math)
