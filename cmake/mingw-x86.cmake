# Cross toolchain: MinGW-w64, i386, posix thread model. Tests run under 32-bit Wine (a 32-bit
# program in a WoW64 prefix); scripts/test runs them only where the kernel executes 32-bit code.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)
set(ZEL_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEL_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEL_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEL_TRIPLE}-windres)
set(CMAKE_ASM_COMPILER ${ZEL_TRIPLE}-gcc-posix)
set(CMAKE_FIND_ROOT_PATH /usr/${ZEL_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
