# Installs the build into a scratch DESTDIR and checks what lands there: the
# tool with the product library beside it (never the simulator build) and
# the udev rule.
#   cmake -DBUILD_DIR=<build> -DDESTDIR_ROOT=<scratch> -DEXPECT_TOOL=ON|OFF -P check_install.cmake
function(expect_line file regex failure)
  file(STRINGS ${file} found REGEX "${regex}")
  if(NOT found)
    message(FATAL_ERROR "${failure}")
  endif()
endfunction()

file(REMOVE_RECURSE ${DESTDIR_ROOT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR_ROOT}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(app ${DESTDIR_ROOT}/usr/lib/kt900-updater)
set(library ${app}/libqvxfwupdater.so)
if(NOT EXISTS ${library} OR IS_SYMLINK ${library})
  message(FATAL_ERROR "no library file at ${library}")
endif()
expect_line(${library} "getDeviceCount" "${library} does not export getDeviceCount")
# The simulator build exports its control functions; the product has none.
file(STRINGS ${library} simulator REGEX "kt900_sim_")
if(simulator)
  message(FATAL_ERROR "${library} is the simulator build")
endif()

if(EXPECT_TOOL)
  set(tool ${app}/KT731N2FwUpdateTool)
  if(NOT EXISTS ${tool} OR IS_DIRECTORY ${tool})
    message(FATAL_ERROR "no tool at ${tool}")
  endif()
endif()

set(rule ${DESTDIR_ROOT}/usr/lib/udev/rules.d/70-kt900.rules)
if(NOT EXISTS ${rule})
  message(FATAL_ERROR "no udev rule at ${rule}")
endif()
expect_line(${rule} "^SUBSYSTEM==\"hidraw\", ATTRS\\{idVendor\\}==\"3b6d\""
            "the udev rule gives no access to the KT900's hidraw nodes")

# Nothing else: no simulator files, no test programs.
file(GLOB_RECURSE installed RELATIVE ${DESTDIR_ROOT} ${DESTDIR_ROOT}/*)
foreach(path IN LISTS installed)
  if(NOT path MATCHES "^usr/lib/kt900-updater/(libqvxfwupdater\\.so|KT731N2FwUpdateTool)$"
     AND NOT path STREQUAL "usr/lib/udev/rules.d/70-kt900.rules")
    message(FATAL_ERROR "unexpected file installed: ${path}")
  endif()
endforeach()
file(REMOVE_RECURSE ${DESTDIR_ROOT})
