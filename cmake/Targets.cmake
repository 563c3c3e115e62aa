# The few kinds of target that the tree is made of. Each takes every .cpp file below its folder.

function(nalto_sources out folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Everything that a program may load at run time.
add_custom_target(modules)

# nalto_add_module(<name> [FOLDER src] [UNLOADABLE] [LINK <library>...])
#
# Makes the component module lib/<name>.so, which exports NSGetModule and nothing else, and the static library
# <name>_objects with the same code for unit tests. A module stays in memory once loaded, because the libraries
# under it keep process-wide state; an UNLOADABLE one starts afresh with each Runtime.
function(nalto_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UNLOADABLE" "FOLDER" "LINK")
  if(NOT arg_FOLDER)
    set(arg_FOLDER src)
  endif()
  nalto_sources(sources ${arg_FOLDER})
  add_library(${name}_objects STATIC ${sources})
  target_link_libraries(${name}_objects PUBLIC nalto_component ${arg_LINK})

  set(exports ${PROJECT_SOURCE_DIR}/cmake/module.map)
  add_library(${name} MODULE ${exports})
  set_target_properties(${name} PROPERTIES PREFIX "" LINKER_LANGUAGE CXX LINK_DEPENDS ${exports})
  target_link_libraries(${name} PRIVATE ${name}_objects)
  target_link_options(${name} PRIVATE LINKER:--undefined=NSGetModule LINKER:--version-script=${exports})
  if(NOT arg_UNLOADABLE)
    target_link_options(${name} PRIVATE LINKER:-z,nodelete)
  endif()
  add_dependencies(modules ${name})
endfunction()

# nalto_add_chrome(<package>)
#
# Puts the files below the folder chrome/ where the URLs chrome://<package>/... find them.
function(nalto_add_chrome package)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/chrome chrome/*)
  foreach(file IN LISTS files)
    configure_file(chrome/${file} ${PROJECT_BINARY_DIR}/share/chrome/${package}/${file} COPYONLY)
  endforeach()
endfunction()

if(NALTO_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_custom_target(threaded_tests)
endif()

# nalto_add_tests(<name> <folder> [LINK <library>...] [NEEDS <target>...] [LABEL <label>])
#
# Makes the program <name> from a folder of tests; CTest runs each test in a process of its own. NEEDS names
# the modules and programs that the tests load or start. Those with the LABEL "threaded" also run under
# ThreadSanitizer.
function(nalto_add_tests name folder)
  if(NOT NALTO_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LABEL" "LINK;NEEDS")
  nalto_sources(sources ${folder})
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  # Optimising the tests' own code costs more time than it saves.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${arg_LINK} nalto_testing GTest::gmock_main)
  if(arg_NEEDS)
    add_dependencies(${name} ${arg_NEEDS})
  endif()
  if(NOT arg_LABEL)
    set(arg_LABEL ${name})
  endif()
  if(arg_LABEL STREQUAL "threaded")
    add_dependencies(threaded_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS ${arg_LABEL})
endfunction()
