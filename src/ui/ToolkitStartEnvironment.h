#pragma once

// While it lives, the toolkit starts without OpenGL: GDK_GL=disable, unless the user has set
// GDK_GL (their value is left alone). GTK reads the variable once, as it starts, and otherwise
// loads the system's OpenGL driver to choose its visuals (tens of MiB with Mesa and LLVM),
// although KWL never draws with OpenGL. The environment is put back as it was when the object
// goes, so that programs started from KWL (the browser for an HTML page) do not inherit it.
class CToolkitStartEnvironment {
public:
    CToolkitStartEnvironment();
    ~CToolkitStartEnvironment();
    CToolkitStartEnvironment(const CToolkitStartEnvironment&) = delete;
    CToolkitStartEnvironment& operator=(const CToolkitStartEnvironment&) = delete;

private:
    bool m_bSetByUs = false;
};
