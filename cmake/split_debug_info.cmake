# Release builds ship stripped deliverables and keep their debug information beside them: the
# Windows code is compiled with -g in Release (the compile options below, so the debug files say
# something), and each deliverable, once linked, has its debug sections copied into
# <file>.debug, taken out of the file itself and replaced by a debug link that names the
# .debug file and its checksum, where a debugger finds them.
#   zel_split_debug_info(target)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX,ASM>:-g>)
endif()

function(zel_split_debug_info target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
  endif()
  set(file $<TARGET_FILE:${target}>)
  # --strip-unneeded takes the symbol table only: the export table (.edata) and the base
  # relocations (.reloc) are sections of the image and stay.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --strip-unneeded ${file}
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${file}.debug ${file}
    VERBATIM)
endfunction()
