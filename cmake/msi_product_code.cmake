# The installer's product code and package code: name-based UUIDs made from
# the version and a digest of what the package installs, so that a build
# that installs other bytes, of the same version or another, is a product of
# its own (and replaces the installed one), while the same files make the
# same package again. Included by make_msi.cmake.
set(QX_MSI_PRODUCT_CODE_NAMESPACE 8111BE1D-7402-4C3C-A8FE-97BF831DFC18)

# The digest of the given files: each one's name and the SHA-256 of its
# bytes, in the order given.
function(qx_msi_content_digest out)
  set(listed "")
  foreach(file IN LISTS ARGN)
    get_filename_component(name "${file}" NAME)
    file(SHA256 "${file}" bytes)
    string(APPEND listed "${name} ${bytes}\n")
  endforeach()
  string(SHA256 digest "${listed}")
  set(${out} ${digest} PARENT_SCOPE)
endfunction()

function(qx_msi_codes product_out package_out version digest)
  string(UUID product NAMESPACE ${QX_MSI_PRODUCT_CODE_NAMESPACE}
         NAME "QX2QX1_map_converter ${version} ${digest}" TYPE SHA1 UPPER)
  string(UUID package NAMESPACE ${QX_MSI_PRODUCT_CODE_NAMESPACE}
         NAME "QX2QX1_map_converter package ${version} ${digest}" TYPE SHA1 UPPER)
  set(${product_out} ${product} PARENT_SCOPE)
  set(${package_out} ${package} PARENT_SCOPE)
endfunction()
