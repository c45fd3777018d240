// The window starts without the system's OpenGL driver, and leaves the environment as the
// process was given it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GuiTest.h"
#include "ui/KWLDlg.h"
#include "ui/ToolkitStartEnvironment.h"

namespace {

constexpr const char* kOpenGlVariable = "GDK_GL";

std::optional<std::string> EnvironmentValue(const char* pszName) {
    const char* pszValue = std::getenv(pszName);
    return pszValue != nullptr ? std::optional<std::string>(pszValue) : std::nullopt;
}

// The value the process was started with: the kernel keeps that environment as it was given,
// whatever setenv and unsetenv did since.
std::optional<std::string> StartValue(const std::string& strName) {
    std::ifstream environment("/proc/self/environ", std::ios::binary);
    std::string strEntry;
    while (std::getline(environment, strEntry, '\0'))
        if (strEntry.starts_with(strName + "="))
            return strEntry.substr(strName.size() + 1);
    return std::nullopt;
}

void SetOrUnset(const char* pszName, const std::optional<std::string>& value) {
    if (value)
        setenv(pszName, value->c_str(), 1);
    else
        unsetenv(pszName);
}

// Files of OpenGL drivers mapped into this process: the GL dispatch libraries, Mesa's DRI
// drivers and what they bring (LLVM for the software one).
std::vector<std::string> MappedOpenGlFiles() {
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> files;
    std::string strLine;
    while (std::getline(maps, strLine)) {
        const std::size_t nPath = strLine.find('/');
        if (nPath == std::string::npos)
            continue;
        const std::string strPath = strLine.substr(nPath);
        const std::string_view strName = std::string_view(strPath).substr(strPath.rfind('/') + 1);
        if (strPath.find("/dri/") != std::string::npos || strName.starts_with("libGL") ||
            strName.starts_with("libEGL") || strName.starts_with("libglapi") ||
            strName.starts_with("libLLVM"))
            if (files.empty() || files.back() != strPath)
                files.push_back(strPath);
    }
    return files;
}

} // namespace

class ToolkitStartTest : public CGuiTest {};

TEST_F(ToolkitStartTest, ShownMainWindowHasNoOpenGlDriverMapped) {
    if (StartValue(kOpenGlVariable))
        GTEST_SKIP() << kOpenGlVariable << " was set for this run: the toolkit follows it";
    const auto pDlg = ShowMainDialog();
    EXPECT_EQ(MappedOpenGlFiles(), std::vector<std::string>());
}

TEST_F(ToolkitStartTest, EnvironmentIsBackAsTheProcessWasGivenIt) {
    const auto pDlg = ShowMainDialog();
    EXPECT_EQ(EnvironmentValue(kOpenGlVariable), StartValue(kOpenGlVariable));
}

// The user's own setting wins, even an empty one; ours goes with the object.
TEST(ToolkitStartEnvironmentTest, SetsOpenGlOffOnlyWhenTheUserHasNotChosen) {
    const std::optional<std::string> original = EnvironmentValue(kOpenGlVariable);
    const struct {
        std::optional<std::string> user;
        std::string strWhileStarting;
    } cases[] = {
        {std::nullopt, "disable"},
        {"", ""},
        {"always", "always"},
        {"disable", "disable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.value_or("(unset)"));
        SetOrUnset(kOpenGlVariable, c.user);
        {
            const CToolkitStartEnvironment environment;
            EXPECT_EQ(EnvironmentValue(kOpenGlVariable), c.strWhileStarting);
        }
        EXPECT_EQ(EnvironmentValue(kOpenGlVariable), c.user);
    }
    SetOrUnset(kOpenGlVariable, original);
}
