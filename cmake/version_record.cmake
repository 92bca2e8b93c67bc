# Every Windows executable of the project carries the program's version
# record and its manifest, made once from the version the top CMakeLists.txt
# declares. The tests carry them too, so that they run as the programs do.
if(WIN32)
  enable_language(RC)
  set(QX_MANIFEST ${CMAKE_BINARY_DIR}/generated/program.manifest)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/program.manifest.in ${QX_MANIFEST} @ONLY)
  set(QX_VERSION_RESOURCE ${CMAKE_BINARY_DIR}/generated/version_resource.rc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version_resource.rc.in ${QX_VERSION_RESOURCE} @ONLY)
endif()

function(qx_add_version_record target)
  if(WIN32)
    target_sources(${target} PRIVATE ${QX_VERSION_RESOURCE})
    set_source_files_properties(${QX_VERSION_RESOURCE} TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS ${QX_MANIFEST})
  endif()
endfunction()
