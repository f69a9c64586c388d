#pragma once
// Every command id of the main window's ribbon, menus, bars and port-tree menus, named once. Whoever
// handles a command registers it under these names; the numbers are the ones the window layout and the
// operators' stored settings already know, so none may change.
namespace quorlen::cmd {

// Application looks; the Style menu offers the last four.
constexpr int kFirstLook = 210;
constexpr int kLookBlue = 215;
constexpr int kLastLook = 218;

constexpr int kCaptionBarOption = 220;
constexpr int kRecalcLayout = 221;
constexpr int kSourcePane = 222;
// Given to the button of a switched-off wall; never has a handler.
constexpr int kWallSwitchedOff = 1000;

// Port-tree context menus.
constexpr int kEdidUpdate = 32773;
constexpr int kRenamePort = 32774;
constexpr int kRefreshSources = 32775;
constexpr int kSignalProperty = 32771;
constexpr int kForceDvi = 32777;
constexpr int kForceHdmi = 32778;
constexpr int kForceVga = 32779;
constexpr int kForceYpbpr = 32780;
constexpr int kForceCvbs = 32781;
constexpr int kForce4kHdmi = 32782;
constexpr int kForce4kHdbaset = 32783;
constexpr int kDeleteOutputMappings = 35145;
constexpr int kSwitchAuto = 35154;
constexpr int kSwitchForcedInput = 35155;
constexpr int kSwitchNonForced = 35156;
constexpr int kChannelDp4k60 = 35165;
constexpr int kChannelHdmi4k60 = 35166;
constexpr int kOpenSecondSubport = 35177;
constexpr int kCloseSecondSubport = 35178;
constexpr int kChannelNvidiaDp4k60 = 35189;
constexpr int kVideoPro = 35190;
constexpr int kColorPro = 35196;
constexpr int kPortVolume = 35198;
// The board switches 35199 to 35204 come from the board-type table.
constexpr int kOpenDoubleInput = 35205;
constexpr int kCloseDoubleInput = 35206;

// The switching page's input menu; its other entries share the port-tree ids above.
constexpr int kSwitchToAllOutputs = 488;
constexpr int kSwitchOffAllOutputs = 489;

constexpr int kOpenScene = 32901;
constexpr int kSaveScene = 32902;
constexpr int kSceneRefresh = 32903;
constexpr int kSceneTours = 32904;
constexpr int kEditScenes = 32905;
constexpr int kSwitchLanguage = 32906;
constexpr int kInputSettings = 32907;
constexpr int kOutputSettings = 32908;
constexpr int kTestPattern = 32909;
constexpr int kBackup = 32910;
constexpr int kRestore = 32911;
constexpr int kNoAction1 = 32912;
constexpr int kUserManagement = 32913;
constexpr int kNewWindow = 32914;
constexpr int kCloseWindow = 32915;
constexpr int kClearWindows = 32916;
constexpr int kWindowProperties = 32917;
constexpr int kWindowToTop = 32918;
constexpr int kWindowToBottom = 32919;
constexpr int kWindowUp = 32920;
constexpr int kWindowDown = 32921;
constexpr int kLockWindows = 32922;
constexpr int kLayoutPlan = 32923;
constexpr int kLockWindow = 32924;
constexpr int kGridLine = 32925;
constexpr int kZoomWindowToScreen = 32926;
constexpr int kZoomToFit = 32928;
constexpr int kZoomSlider = 32929;
constexpr int kSwitchUser = 32930;
constexpr int kNoAction2 = 32931;

// The scene bar's quick-call buttons: scene n is command kFirstQuickCall + n - 1.
constexpr int kFirstQuickCall = 33009;
constexpr int kQuickCallCount = 10;
constexpr int kLastQuickCall = kFirstQuickCall + kQuickCallCount - 1;

// Stored scene n (1-128) is command n + kSceneBase.
constexpr int kSceneBase = 34999;
constexpr int kFirstSceneCommand = 35000;
constexpr int kLastSceneCommand = 35127;

constexpr int kOutputPane = 35128;
constexpr int kAutoFit = 35130;
constexpr int kNoAction3 = 35132;
constexpr int kNoAction4 = 35133;
constexpr int kInputCutting = 35134;
constexpr int kPortReset = 35135;
constexpr int kPowerOrderSettings = 35136;
constexpr int kPowerOn = 35137;
constexpr int kPowerOff = 35138;
constexpr int kQuickCallBar = 35139;
constexpr int kLoadStoredScenes = 35140;
// Wall n (0-5) is command kFirstWall + n.
constexpr int kFirstWall = 35146;
constexpr int kLastWall = 35151;
constexpr int kWallsOnOff = 35152;
constexpr int kSetActiveArea = 35158;
constexpr int kResetActiveArea = 35159;
constexpr int kRecordSettings = 35160;
constexpr int kPreview = 35161;
constexpr int kSyncToScreenWall = 35162;
constexpr int kEcho = 35163;
constexpr int kEchoSettings = 35164;
constexpr int kAbout = 35167;
constexpr int kUnmapOutputs = 35168;
constexpr int kScreenWallSettings = 35169;
constexpr int kRtspAddress = 35171;
constexpr int kIpCardSettings = 35172;
constexpr int kModeSwitch = 35173;
constexpr int kSnapToWindows = 35174;
constexpr int kSnapToGridLines = 35175;
constexpr int kPeriodicRefresh = 35176;
constexpr int kBatch = 35179;
constexpr int kCameraList = 35180;
constexpr int kSnapToBoth = 35181;
constexpr int kSyncBackplane = 35182;
constexpr int kSyncOff = 35183;
constexpr int kBlendSettings = 35184;
constexpr int k3DSyncSettings = 35185;
constexpr int kInputLogos = 35186;
constexpr int kSubtitles = 35187;
constexpr int kBaseMaps = 35191;
constexpr int kNetworkCamera = 35192;
constexpr int kCameraSourceList = 35193;
constexpr int kPreviewSync = 35194;
constexpr int kClockSettings = 35195;
constexpr int kSyncSettings = 35197;
constexpr int kConnect = 35207;

constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;
constexpr int kAppExit = 57665;
constexpr int kStatusBar = 59393;

// Plan n's button is command n + kPlanBase.
constexpr int kPlanBase = 360000;

} // namespace quorlen::cmd
