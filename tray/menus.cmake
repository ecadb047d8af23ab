# The tray program's extra menu items and maintenance utility calls. The command texts' rules are
# portable and tested natively; the menu and the utility call are Windows only.
add_library(zel_tray_portable STATIC
  ${CMAKE_CURRENT_LIST_DIR}/menu_description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maintenance_call_table.cpp)
target_include_directories(zel_tray_portable PUBLIC ${PROJECT_SOURCE_DIR})

if(WIN32)
  add_library(zel_tray_menus STATIC
    ${CMAKE_CURRENT_LIST_DIR}/extension_menu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/maintenance_call.cpp)
  target_link_libraries(zel_tray_menus PUBLIC zel_tray_portable zel_foundation gdi32 user32
                        shell32)
endif()
