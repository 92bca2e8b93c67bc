/*
 * Assembles the About window's texts: the fixed title, comments and link, with the caller's
 * version text after a dated prefix.
 */
#include "ui/form/form_texts.h"

#include "ui/form/application_title.h"
#include "ui/form/author_link.h"

#include <utility>

namespace qx::form {

AboutTexts aboutTexts(std::string_view versionText) {
    std::string version = "22th September 2011, ver.";
    version.append(versionText);
    return {kApplicationTitle, std::move(version),
            "Converter for maps edited in ORV mapper to QX1 map format.", kAuthorUrl};
}

}  // namespace qx::form
