# zerfal_layer_include_root (<target> <folder>...)
# Gives <target> an include root of its own that holds only the named source
# folders (as links into the tree), so an "#include "editor/..."" resolves only
# in targets whose layer may use the editor. Targets see the folders of the
# layers they link, and nothing else.
function(zerfal_layer_include_root target)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${target})

    foreach(folder IN LISTS ARGN)
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()

    get_target_property(type ${target} TYPE)

    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
