#include "ui/KWLApp.h"

#include <wx/clipbrd.h>
#include <wx/log.h>

#include <cstdio>

#include "format/FormatsFile.h"
#include "lang/ConfigPath.h"
#include "lang/Language.h"
#include "lang/StartTexts.h"
#include "ui/KWLDlg.h"
#include "ui/ToolkitStartEnvironment.h"

bool CKWLApp::Initialize(int& argc, wxChar** argv) {
    {
        const CToolkitStartEnvironment environment;
        const wxLogNull noToolkitMessage;
        if (wxApp::Initialize(argc, argv))
            return true;
    }
    // The language the window would have started in; nothing is created or written.
    CLanguage language;
    language.SetLanguage(LanguageFromId(ReadLanguageId(FormatsFilePath())));
    std::fputs(NoDisplayMessage(language.ShownLanguage()).c_str(), stderr);
    return false;
}

bool CKWLApp::OnInit() {
    SetAppName("kwl");
    return true;
}

int CKWLApp::OnRun() {
    {
        CKWLDlg dlg;
        dlg.ShowModal();
    }
    // Hands a copied listing to the clipboard manager, so it can be pasted after we are gone.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    }
    return 0;
}
