# Every library built here is one that callers may load and free for each call. Linked with the
# static C++ runtime, such a library would keep, after each unload, the runtime's emergency
# exception pool and (from the MinGW thread library that the runtime's exception frames and
# thread-local storage go through) a thread-local slot, an event and a thread handle. So each one
# links the runtime's thread functions of its own (foundation/runtime_threads.cpp), which take
# the thread library's place, and an entry that gives all of that back after the C runtime's own
# detach (foundation/runtime_unload.cpp). The thread library then is not linked at all: if
# anything in a library needs more of it (std::thread, guarded function-local statics), the link
# fails with "multiple definition of pthread_..."; a recursive mutex is refused when locked.
add_library(zel_library_runtime OBJECT ${PROJECT_SOURCE_DIR}/foundation/runtime_unload.cpp
            ${PROJECT_SOURCE_DIR}/foundation/runtime_threads.cpp)
target_include_directories(zel_library_runtime PRIVATE ${PROJECT_SOURCE_DIR})

if(ZEL_ARCH STREQUAL "x64")
  set(ZEL_LIBRARY_ENTRY ZelLibraryEntry)
else()
  set(ZEL_LIBRARY_ENTRY _ZelLibraryEntry@12)  # stdcall: decorated
endif()

function(zel_unloadable_library target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:zel_library_runtime>)
  target_link_options(${target} PRIVATE -Wl,--entry=${ZEL_LIBRARY_ENTRY})
endfunction()

# Applies zel_unloadable_library to every library under a folder, but for resource-only ones
# (linked with -nostdlib, no entry, no runtime).
function(zel_unloadable_libraries_under dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(options ${target} LINK_OPTIONS)
    if(type STREQUAL "SHARED_LIBRARY" AND NOT "-nostdlib" IN_LIST options)
      zel_unloadable_library(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    zel_unloadable_libraries_under(${subdir})
  endforeach()
endfunction()
