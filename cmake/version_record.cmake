# Every Windows executable of the project carries the program's version
# record, made once from the version the top CMakeLists.txt declares.
if(WIN32)
  enable_language(RC)
  set(QX_VERSION_RESOURCE ${CMAKE_BINARY_DIR}/generated/version_resource.rc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version_resource.rc.in ${QX_VERSION_RESOURCE} @ONLY)
endif()

function(qx_add_version_record target)
  if(WIN32)
    target_sources(${target} PRIVATE ${QX_VERSION_RESOURCE})
  endif()
endfunction()
