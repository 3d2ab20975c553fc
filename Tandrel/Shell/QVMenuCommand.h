#pragma once
// The commands of the application's menu bar (QVMainMenu), named after the actions they send.
// The document commands are answered and validated by the document window controller
// (QVDocumentWC); the application commands by the application delegate (QVAppDelegate).

enum class QVMenuCommand {
    // Document commands, with the tags their items carry (QAction::data()).
    OpenFile,             // openFile:
    AddTarget,            // addTarget: 100 all targets, 101 to 104 one target
    GenerateIcon,         // generateIcon_MM:
    ClearSpace,           // clearSpace_MM:
    CloseAllTabs,         // closeAllTabs:
    CloseAllInactiveTabs, // closeAllInactiveTabs:
    ChangeTab,            // changeTab_MM: 0 OS X, 1 iOS, 2 Watch, 3 Web
    ChangeiOSType,        // changeiOSType_MM: 0 Universal, 1 iPhone, 2 iPad
    PreviewInDock,        // previewInDock_MM:
    // The window's Close (performClose:), always enabled; the window decides what it does.
    PerformClose,
    // Application commands.
    ShowAboutPanel,       // showAboutPanel:
    ShowPreferences,      // showPreferences:
    ShowIconInfo,         // showIconInfo:
    ShowHelpPanel,        // showHelpPanel:
    ShowTouch,            // showTouch: (the pairing window)
    ShowFeedback,         // showFeedback:
    AppSupport,           // appSupport:
    HomePageApp,          // homePageApp:
    Terminate,            // terminate:
};
