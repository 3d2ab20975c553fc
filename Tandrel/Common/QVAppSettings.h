#pragma once
// The application's own settings, fixed at build time. Everything that names this product to the
// outside world (its web pages, its identifier at the feedback service, its name on the session
// bus) lives here and nowhere else.

// The product's web page: the support and home-page commands open it in the default browser.
inline constexpr char kQVProductWebPage[] = "https://tandrel.app/";

// The product's help server, registered as the value of kQVHelpHostURL: the help window shows its
// questions-and-answers page.
inline constexpr char kQVHelpHost[] = "https://help.tandrel.app";

// The product's page in the store; stored at every launch for the rating prompt's "Rate It Now".
inline constexpr char kQVStorePage[] = "https://tandrel.app/store";

// The application's identifier at the feedback service (32 lowercase hexadecimal characters),
// sent with every feedback upload.
inline constexpr char kQVApplicationIdentifier[] = "a3d9df5adc04ec69fa8b2b502fe90e45";

// The application id: the well-known session-bus name a running instance owns so that a second
// start hands its file over instead of opening a second window, and the object path where it
// answers the org.freedesktop.Application interface (the id with its dots as slashes).
inline constexpr char kQVApplicationID[] = "org.tandrel.Tandrel";
inline constexpr char kQVApplicationObjectPath[] = "/org/tandrel/Tandrel";

// The desktop entry's base name (Tandrel/Resources/tandrel.desktop), by which the window system
// matches our windows to the entry's name and icon.
inline constexpr char kQVDesktopFileName[] = "tandrel";

// The rating event the panels report after every completed export, and how many completed
// exports the rating controller waits for before it may ask for a rating.
inline constexpr char kQVCreateIconEvent[] = "CreateIcon";
inline constexpr int kQVCreateIconEventTimes = 3;
