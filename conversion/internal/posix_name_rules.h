#pragma once

#include <string>

#include "conversion/name_rules.h"

// FileSystem::nameRuleOf on POSIX.
namespace qx::conversion::posix {

NameRule nameRuleOf(const std::string& directory);

}  // namespace qx::conversion::posix
