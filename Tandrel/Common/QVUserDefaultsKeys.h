#pragma once
// The user-defaults keys the application registers at start-up (QVAppDelegate::initialize) and
// the one unregistered key it writes itself. Other subsystems read them under these names.

#include <QLatin1String>

inline constexpr QLatin1String kQVQuickIconMacSettings2("kQVQuickIconMacSettings2");
inline constexpr QLatin1String kQVQuickIconiOSSettings2("kQVQuickIconiOSSettings2");
inline constexpr QLatin1String kQVQuickIconWatchSettings("kQVQuickIconWatchSettings");
inline constexpr QLatin1String kQVQuickIconWebSettings2("kQVQuickIconWebSettings2");
inline constexpr QLatin1String kQVQuickIconMobileType("kQVQuickIconMobileType");
inline constexpr QLatin1String kQVInterfaceMobileType("kQVInterfaceMobileType");
inline constexpr QLatin1String kQVDimensionControlStateSettings("kQVDimensionControlStateSettings");
inline constexpr QLatin1String kQVSoundSettings("kQVSoundSettings");
inline constexpr QLatin1String kQVIsFirstRun("kQVIsFirstRun");
inline constexpr QLatin1String kQVTandrelUUID("kQVTandrelUUID");
inline constexpr QLatin1String kQVAppUUID("kQVAppUUID");
inline constexpr QLatin1String kQVNeedFeedback("QVNEED_FEEDBACK");
// The help window's server: scheme, host and port ("https://help.tandrel.app").
inline constexpr QLatin1String kQVHelpHostURL("kQVHelpHostURL");

// The document window's frame: "x y width height" of its normal (not maximised) geometry.
inline constexpr QLatin1String kQVDocumentFrameAutosaveName("TandrelDocument");

// The limits of the decoding helper (not registered; absent or not positive reads as the
// default): the wall-clock seconds one source image may take to open (30), and the memory in
// MiB the helper and Ghostscript may map (2048).
inline constexpr QLatin1String kQVDecodeTimeLimitSettings("kQVDecodeTimeLimitSettings");
inline constexpr QLatin1String kQVDecodeMemoryLimitSettings("kQVDecodeMemoryLimitSettings");
