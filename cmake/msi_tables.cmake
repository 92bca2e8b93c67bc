# What wixl 0.101 leaves out of the installer, written into it with msitools'
# msibuild after wixl has made it. Included by make_msi.cmake, which sets
# ${msibuild} and ${msiinfo}.

# Runs one SQL statement on the package.
function(qx_msi_query msi query)
  execute_process(COMMAND ${msibuild} "${msi}" -q "${query}"
                  RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "msibuild could not change ${msi}: ${query}\n${error}")
  endif()
endfunction()

# The file version and the language of an executable's version record, as
# the resource compiler reads them back from the executable.
function(qx_msi_file_version version_out language_out exe rc)
  execute_process(COMMAND ${rc} -i "${exe}" -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE failed)
  if(failed OR NOT resources MATCHES "FILEVERSION ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)")
    message(FATAL_ERROR "${exe} carries no version record")
  endif()
  set(${version_out} "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}" PARENT_SCOPE)
  set(language "")
  if(resources MATCHES "\"Translation\", (0x[0-9a-fA-F]+)")
    math(EXPR language "${CMAKE_MATCH_1}")
  endif()
  set(${language_out} "${language}" PARENT_SCOPE)
endfunction()

function(qx_msi_write_tables msi version package_code rc)
  # The upgrade: wixl's row finds the builds below this version only, and
  # knows no IncludeMaximum. Windows Installer compares the first three
  # parts of a version, so the row finds every build of this upgrade code
  # up to and including this version in those three parts (another build of
  # it, or x.y.z.8 after x.y.z.7): 513 is msidbUpgradeAttributesMigrateFeatures
  # and msidbUpgradeAttributesVersionMaxInclusive. The key columns cannot be
  # updated in place.
  execute_process(COMMAND ${msiinfo} export "${msi}" Property OUTPUT_VARIABLE properties)
  if(NOT properties MATCHES "\nUpgradeCode\t([^\r\n]+)")
    message(FATAL_ERROR "${msi} has no upgrade code")
  endif()
  set(upgrade_code ${CMAKE_MATCH_1})
  qx_msi_query("${msi}" "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'")
  qx_msi_query("${msi}" "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('${upgrade_code}', '${version}', 513, 'WIX_UPGRADE_DETECTED')")

  # Each executable's version, from its own version record: Windows
  # Installer compares it with the version of a file already in place.
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.exe$")
      get_filename_component(name "${file}" NAME)
      qx_msi_file_version(file_version language "${file}" ${rc})
      qx_msi_query("${msi}" "UPDATE `File` SET `Version` = '${file_version}' WHERE `FileName` = '${name}'")
      if(language)
        qx_msi_query("${msi}" "UPDATE `File` SET `Language` = '${language}' WHERE `FileName` = '${name}'")
      endif()
    endif()
  endforeach()

  # The package code, which wixl draws at random, made like the product code;
  # the rest of the summary as wixl wrote it.
  execute_process(COMMAND ${msiinfo} suminfo "${msi}" OUTPUT_VARIABLE summary)
  foreach(field Subject Author Template)
    if(NOT summary MATCHES "\n${field}: ([^\r\n]*)")
      message(FATAL_ERROR "${msi} has no ${field} in its summary")
    endif()
    set(${field} "${CMAKE_MATCH_1}")
  endforeach()
  execute_process(COMMAND ${msibuild} "${msi}" -s "${Subject}" "${Author}" "${Template}" "{${package_code}}"
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
