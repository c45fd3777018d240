/*
 * The constructor and destructor pair through m_bSetByUs, so only a value this object wrote is
 * ever unset.
 */
#include "ui/ToolkitStartEnvironment.h"

#include <wx/utils.h>

namespace {

constexpr const char* kOpenGlVariable = "GDK_GL";

} // namespace

CToolkitStartEnvironment::CToolkitStartEnvironment() {
    // A null value pointer only asks whether the variable exists.
    if (!wxGetEnv(kOpenGlVariable, nullptr))
        m_bSetByUs = wxSetEnv(kOpenGlVariable, "disable");
}

CToolkitStartEnvironment::~CToolkitStartEnvironment() {
    if (m_bSetByUs)
        wxUnsetEnv(kOpenGlVariable);
}
