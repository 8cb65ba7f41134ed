# Fails when a file includes a header of a floor or room it does not belong to:
#   - the Win32 API (w32/, its back ends' folders aside) includes no platform header: it reaches
#     the platform through w32/platform.h alone;
#   - in the SDL back end (w32/sdl/), only x11/ includes X11's headers (Xlib, its extensions, xcb),
#     only wayland/ includes Wayland's (libwayland's, the protocols' made by wayland-scanner,
#     libdecor's and xkbcommon's), and only those two include SDL_syswm.h, which brings the
#     native handles (and Xlib) of both.
#   cmake -DW32_DIR=... -P LayerCheck.cmake
set(found "")
set(count 0)
# Adds to `found` every include of a header matching `pattern` in the files.
function(check files pattern what)
  foreach(path IN LISTS files)
    file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${pattern})")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH name ${W32_DIR} ${path})
      string(APPEND found "\n  ${name} (${what}): ${line}")
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

file(GLOB api_files ${W32_DIR}/*.cpp ${W32_DIR}/*.h ${W32_DIR}/*.inc)
check("${api_files}" "SDL|X11/|xcb/|wayland-|[a-z-]*-client-protocol|libdecor|xkbcommon/" "the Win32 API")

file(GLOB_RECURSE backend_files ${W32_DIR}/sdl/*.cpp ${W32_DIR}/sdl/*.h)
set(outside_x11 "")
set(outside_wayland "")
set(outside_rooms "")
foreach(path IN LISTS backend_files)
  file(RELATIVE_PATH name ${W32_DIR}/sdl ${path})
  if(NOT name MATCHES "^x11/")
    list(APPEND outside_x11 ${path})
  endif()
  if(NOT name MATCHES "^wayland/")
    list(APPEND outside_wayland ${path})
  endif()
  if(NOT name MATCHES "^(x11|wayland)/")
    list(APPEND outside_rooms ${path})
  endif()
endforeach()
check("${outside_x11}" "X11/|xcb/" "X11's header outside sdl/x11")
check("${outside_wayland}" "wayland-|[a-z-]*-client-protocol|libdecor|xkbcommon/" "Wayland's header outside sdl/wayland")
check("${outside_rooms}" "SDL_syswm" "the native handles outside sdl/x11 and sdl/wayland")

if(found)
  message(FATAL_ERROR "headers included outside their floor or room:${found}")
endif()
list(LENGTH api_files api_count)
list(LENGTH backend_files backend_count)
message(STATUS "${api_count} files of the Win32 API include no platform header; "
               "${backend_count} files of the SDL back end keep X11's and Wayland's headers in their rooms")
