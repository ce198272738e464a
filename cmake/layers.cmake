# The folders of the program as layered libraries. Each folder named by a
# ZORV_DEPS_<folder> variable (the folders below it that it may see) becomes
# the library z<folder>: it compiles against an include root that holds links
# to just its own folder and those, links only to their libraries, and is
# linked once more on its own with them, no symbol left undefined, so that an
# include or a call that reaches up fails the build.

# The layers named by the ZORV_DEPS_ variables, lowest first (fewest below
# them), into ZORV_LAYERS; stops at a table that is not one-way or misses a
# folder under a layer it names.
function(zorv_layer_table)
  get_cmake_property(vars VARIABLES)
  list(FILTER vars INCLUDE REGEX "^ZORV_DEPS_[A-Za-z0-9_]+$")
  set(layers "")
  foreach(var ${vars})
    string(REGEX REPLACE "^ZORV_DEPS_" "" name ${var})
    list(APPEND layers ${name})
  endforeach()
  set(order "")
  foreach(name ${layers})
    foreach(dep ${ZORV_DEPS_${name}})
      if(NOT dep IN_LIST layers)
        message(FATAL_ERROR "layer ${name}: ${dep} is no layer (it has no ZORV_DEPS_${dep})")
      endif()
      if(dep STREQUAL name)
        message(FATAL_ERROR "layer ${name} names itself below itself")
      endif()
      foreach(under ${ZORV_DEPS_${dep}})
        if(NOT under IN_LIST ZORV_DEPS_${name})
          message(FATAL_ERROR "layer ${name} sees ${dep} but not ${under}, which ${dep} sees")
        endif()
      endforeach()
    endforeach()
    list(LENGTH ZORV_DEPS_${name} n)
    string(LENGTH "000${n}" w)
    math(EXPR cut "${w} - 4")
    string(SUBSTRING "000${n}" ${cut} 4 key)
    list(APPEND order "${key}:${name}")
  endforeach()
  list(SORT order)
  list(TRANSFORM order REPLACE "^[0-9]+:" "")
  set(ZORV_LAYERS ${order} PARENT_SCOPE)
endfunction()

# The library z<name> of one layer; the sources ZORV_ENTRIES names (paths
# from the top) are left out of it: each program's entry is its own target.
function(zorv_layer name)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(dir ${name} ${ZORV_DEPS_${name}})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  file(GLOB_RECURSE src CONFIGURE_DEPENDS ${name}/*.cpp)
  foreach(entry ${ZORV_ENTRIES})
    list(REMOVE_ITEM src ${CMAKE_SOURCE_DIR}/${entry})
  endforeach()
  if(NOT src)
    add_library(z${name} INTERFACE)
    target_include_directories(z${name} INTERFACE ${root})
  else()
    add_library(z${name} STATIC ${src})
    target_include_directories(z${name} PRIVATE ${root})
    foreach(dep ${ZORV_DEPS_${name}})
      target_link_libraries(z${name} PUBLIC z${dep})
    endforeach()
  endif()
endfunction()

# The link check of every layer with code: a program of all of the layer's
# objects and nothing else but an empty main, linked against the libraries
# below it (and what they link). A call into a layer above is left undefined
# and fails the link, even where the whole program would find it.
function(zorv_link_checks)
  set(dir ${CMAKE_BINARY_DIR}/linkcheck)
  file(MAKE_DIRECTORY ${dir})
  if(NOT EXISTS ${dir}/main.cpp)
    file(WRITE ${dir}/main.cpp
      "// The entry of a layer's link check: it is linked, never run.\nint main() { return 0; }\n")
  endif()
  foreach(name ${ZORV_LAYERS})
    get_target_property(kind z${name} TYPE)
    if(kind STREQUAL STATIC_LIBRARY)
      add_executable(zlinkcheck_${name} ${dir}/main.cpp)
      target_link_libraries(zlinkcheck_${name} PRIVATE "-Wl,--whole-archive" z${name}
        "-Wl,--no-whole-archive")
      # Never run: kept without symbols and debug information.
      target_link_options(zlinkcheck_${name} PRIVATE -s)
      set_target_properties(zlinkcheck_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
    endif()
  endforeach()
endfunction()

# Every layer of the table, its library and its link check.
macro(zorv_layers)
  zorv_layer_table()
  foreach(layer ${ZORV_LAYERS})
    zorv_layer(${layer})
  endforeach()
  zorv_link_checks()
endmacro()
