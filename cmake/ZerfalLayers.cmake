# The layers of our own code, each a library with an include root of its own:
#
#   zerfal_dsp       engine/dsp, engine/parameters
#   zerfal_settings  engine/settings and the plug-in identity
#   zerfal_news      the news service (news/), on the settings store
#   zerfal_engine    engine/processor, on the three above
#   zerfal_design    editor/design: the layout table and the palette
#   zerfal_editor    editor/ and the notification window (news/), on the engine
#   zerfal_core      the processor's editor-facing side, on everything
#
# A layer's root holds links to the headers the layer lists as its sources and
# nothing else, so "#include "editor/..."" only resolves in a target that links
# the editor. A header a layer does not list is not found.

# zerfal_layer_include_root (<target> [FOLDERS <folder>...])
# Call once every source of <target> has been added (the top level does).
# FOLDERS link whole folders instead of the listed headers, for tests and tools.
function(zerfal_layer_include_root target)
    cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
    set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
    file(REMOVE_RECURSE ${root})

    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)

    if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(sources ${target} INTERFACE_SOURCES)
        set(scope INTERFACE)
    else()
        get_target_property(sources ${target} SOURCES)
        set(scope PUBLIC)
    endif()

    set(entries ${ARG_FOLDERS})

    foreach(source IN LISTS sources)
        if(NOT ARG_FOLDERS AND source MATCHES "\\.h$")
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
            file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
            list(APPEND entries ${path})
        endif()
    endforeach()

    foreach(entry IN LISTS entries)
        get_filename_component(parent ${root}/${entry} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${entry} ${root}/${entry} SYMBOLIC)
    endforeach()

    target_include_directories(${target} ${scope} ${root})
endfunction()
