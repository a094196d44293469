# cmake --install: the update tool with the product library beside it (the
# tool loads the library from its own folder, and reads the firmware package
# FW/ there), and the udev rule that lets a user at the seat reach the device.
# The simulator build is never installed.
set(KT900_INSTALL_APPDIR "lib/kt900-updater" CACHE STRING
  "Folder of the update tool and its library, relative to the install prefix")
set(KT900_INSTALL_UDEVRULESDIR "lib/udev/rules.d" CACHE STRING
  "Folder of the udev rule, relative to the install prefix")

install(TARGETS qvxfwupdater LIBRARY DESTINATION ${KT900_INSTALL_APPDIR})
if(TARGET KT731N2FwUpdateTool)
  install(TARGETS KT731N2FwUpdateTool RUNTIME DESTINATION ${KT900_INSTALL_APPDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/udev/70-kt900.rules DESTINATION ${KT900_INSTALL_UDEVRULESDIR})
