# At install time: files made for the prefix being installed into (`cmake --install --prefix`
# included), each in a folder of the build for that destination, removed once installed, so
# that installs into two prefixes at once do not take each other's files.

# The folder of the build for this destination, below BUILD_DIR.
function(vorlapine_made_folder var build_dir)
  string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(${var} "${build_dir}/installed/${destination}" PARENT_SCOPE)
endfunction()

# DIR as installed: below the prefix unless absolute.
function(vorlapine_installed_dir var dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(${var} "${dir}" PARENT_SCOPE)
endfunction()

# Installs the made FILE into DESTINATION (below the prefix unless absolute), then removes the
# folder it was made in. The file goes into install_manifest.txt with the others, so that the
# manifest's uninstall removes it too.
function(vorlapine_install_made file destination)
  vorlapine_installed_dir(destination "${destination}")
  file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${file}")
  # file(INSTALL) adds to the manifest's list of the scope it runs in: this function's.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  get_filename_component(folder "${file}" DIRECTORY)
  file(REMOVE_RECURSE "${folder}")
endfunction()
