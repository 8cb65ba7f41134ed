# Fails when a file of the Win32 API (w32/, its back ends' folders aside) includes a platform
# header: the API reaches the platform through w32/platform.h alone.
#   cmake -DW32_DIR=... -P LayerCheck.cmake
file(GLOB api_files ${W32_DIR}/*.cpp ${W32_DIR}/*.h ${W32_DIR}/*.inc)
set(found "")
foreach(path IN LISTS api_files)
  file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|X11/|xcb/|wayland-)")
  foreach(line IN LISTS includes)
    get_filename_component(name ${path} NAME)
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "platform headers included by the Win32 API:${found}")
endif()
list(LENGTH api_files count)
message(STATUS "${count} files of the Win32 API include no platform header")
