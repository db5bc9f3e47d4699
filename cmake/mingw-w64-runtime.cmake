# Included after project() in the Windows cross build: how the programs are
# linked. A program is one self-contained .exe with the mingw runtime linked
# in (cubic-batch.exe, the test programs), unless it loads Qt's DLLs: those
# share the runtime DLLs Qt itself was linked with (libstdc++-6,
# libgcc_s_seh-1, libwinpthread-1), deployed beside them, so that one C++
# runtime serves the whole process. Such a target sets the property
# CUBIC_QT_RUNTIME.
add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:CUBIC_QT_RUNTIME>>>:-static>")

# The PE header's time stamp stays zero instead of the time of linking, so
# that two builds of one commit give the same program files (stripped for
# the packages, they carry the commit's time, SOURCE_DATE_EPOCH).
add_link_options(-Wl,--no-insert-timestamp)

# Those runtime DLLs, for running and deploying the window.
set(CUBIC_MINGW_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(found "${found}" REALPATH)
  list(APPEND CUBIC_MINGW_RUNTIME_DLLS "${found}")
endforeach()
