# The installer's product code: a name-based UUID made from the version, so
# that each version has its own and the same version always the same one.
# Included by the build; run as a script (cmake -DVERSION=... -P) it prints
# the code of another version, for a package of that version.
set(QX_MSI_PRODUCT_CODE_NAMESPACE 8111BE1D-7402-4C3C-A8FE-97BF831DFC18)

function(qx_msi_product_code out version)
  string(UUID code NAMESPACE ${QX_MSI_PRODUCT_CODE_NAMESPACE} NAME "QX2QX1_map_converter ${version}" TYPE SHA1 UPPER)
  set(${out} ${code} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  qx_msi_product_code(code "${VERSION}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${code})
endif()
