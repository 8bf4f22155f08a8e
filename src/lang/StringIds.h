#pragma once

// Names of the string-table entries the code shows, so a reader knows which text
// a line puts on the screen. The English text of each is in DefaultStrings.cpp;
// a language file may replace it.
namespace Str {

// Main window
constexpr int Begin = 0;
constexpr int Step1 = 1;
constexpr int Step2 = 2;
constexpr int Step3 = 3;
constexpr int Step4 = 4;
constexpr int NoConfigurationOpened = 9; // "None Configuration Opened "
constexpr int UseStep1ToOpenOrCreate = 10;
constexpr int OpenedConfiguration = 11; // "Opened Configuration of the Converter : "
constexpr int InformationTip = 12;
constexpr int OptionsTip = 13;
constexpr int CloseConfiguratorTip = 14;
constexpr int MainNewVersionLink = 16; // "New Version Available. Click Here for more Details"
constexpr int NewConfigurationButton = 17;
constexpr int OpenConfigurationButton = 18;
constexpr int SetCommunicationButton = 19;
constexpr int UpdateDeviceButton = 20;
constexpr int ProfinetXmlButton = 21;

// New Configuration
constexpr int NewConfigurationTitle = 38;
constexpr int NewConfigurationSubtitle = 39;
constexpr int NameOfNewConfiguration = 40;
constexpr int NewConfigurationOk = 41;
constexpr int NewConfigurationCancel = 42;
constexpr int NameNotValid = 43; // "Error! Name project is not valid"
constexpr int NameAlreadyExists = 44;
constexpr int NameEmpty = 45; // "Error! Name Project is not valid"

// Open Configuration
constexpr int OpenConfigurationTitle = 46;
constexpr int OpenConfigurationSubtitle = 47;
constexpr int ListOfConfigurations = 48;
constexpr int OpenConfigurationOk = 49;
constexpr int OpenConfigurationCancel = 50;

// Software Options
constexpr int OptionsTitle = 51;
constexpr int OptionsSubtitle = 52;
constexpr int LanguageTab = 53;
constexpr int ConnectionOptionsTab = 54;
constexpr int SelectedLanguage = 55; // "Selected Language : "
constexpr int PageWord = 56;         // "Page "
constexpr int PageOf = 57;           // " / "
constexpr int PreviousPage = 58;
constexpr int NextPage = 59;
constexpr int EnableInternetConnection = 60;
constexpr int CheckUpdateAtStart = 61;
constexpr int CheckAvailableUpdate = 62;
constexpr int OptionsOk = 63;
constexpr int OptionsCancel = 64;
constexpr int NewVersionAvailable = 65; // "New Version Available. Click Here for more Details"
constexpr int NoUpdateAvailable = 66;
constexpr int ChangeLanguageFrom = 67; // "Do you want to change the Language from "
constexpr int ChangeLanguageTo = 68;   // " to "
constexpr int ChangeLanguageEnd = 69;  // "?"

// Update Device
constexpr int UpdateFirmwareTitle = 70;
constexpr int InsertIpAddressOf = 71; // "Insert the IP Address of "
constexpr int CheckConnection = 72;
constexpr int PingButton = 73;
constexpr int UpdateCancel = 74;
constexpr int UpdateNext = 75;
constexpr int UpdateDeviceOptions = 76;
constexpr int OptionFirmware = 77;
constexpr int OptionReadFirmware = 78;
constexpr int OptionProject = 79;
constexpr int OptionReadProject = 80;
constexpr int ExecuteUpdate = 81;
constexpr int DeviceFound = 82;
constexpr int DeviceNotFound = 83;
constexpr int CheckIpAddress = 84; // "Error!!! Check the Ip Address"
constexpr int DeviceNotInNetwork = 85;

// Set Communication
constexpr int SetCommunicationTitle = 86;
constexpr int SetCommunicationSubtitle = 87;
constexpr int ProfinetGroup = 88;
constexpr int IpAddress = 89;
constexpr int SubnetMask = 90;
constexpr int Gateway = 91;
constexpr int Port = 92;
constexpr int NameOfStation = 93;
constexpr int BytesIn = 97;
constexpr int BytesOut = 98;
constexpr int ModbusSlaveGroup = 120;
constexpr int Serial = 121;
constexpr int Baudrate = 122;
constexpr int Parity = 123;
constexpr int IdDevice = 124;
constexpr int SetCommunicationOk = 149;
constexpr int SetCommunicationCancel = 150;
constexpr int ExitWithoutSaving = 187;
constexpr int ReadInputRegisters = 968;
constexpr int CollapseTip = 978;
constexpr int ExpandTip = 979;
constexpr int StopBits = 1829;
// Refusals of the Set Communication checks
constexpr int IpAddress1Range = 152;
constexpr int IpAddress2Range = 153;
constexpr int IpAddress3Range = 154;
constexpr int IpAddress4Range = 155;
constexpr int SubnetMask1Range = 156;
constexpr int SubnetMask2Range = 157;
constexpr int SubnetMask3Range = 158;
constexpr int SubnetMask4Range = 159;
constexpr int Gateway1Range = 160;
constexpr int Gateway2Range = 161;
constexpr int Gateway3Range = 162;
constexpr int Gateway4Range = 163;
constexpr int BytesInRange = 166;
constexpr int BytesOutRange = 167;
constexpr int SlaveIdRange = 177;
constexpr int TwoStopBitsNeedNoParity = 1830;

// PROFINET XML file name
constexpr int FileNameTitle = 188;
constexpr int FileNameSubtitle = 189;
constexpr int SelectFileName = 190;
constexpr int FixedPart1 = 191;
constexpr int UserPart = 192;
constexpr int FixedPart2 = 193;
constexpr int FileNameOk = 194;
constexpr int FileNameCancel = 195;
constexpr int OverwriteFile = 196; // "File already exists! Do you want to overwrite the file?"

// Finding and setting up devices on the network
constexpr int FindDevicesTitle = 2100;
constexpr int NetworkInterface = 2101;
constexpr int ColumnStationName = 2102;
constexpr int ColumnIpAddress = 2103;
constexpr int ColumnMacAddress = 2104;
constexpr int ColumnDevice = 2105;
constexpr int RefreshDevices = 2106;
constexpr int FlashLed = 2107;
constexpr int SetNameButton = 2108;
constexpr int SetIpButton = 2109;
constexpr int UseThisAddress = 2110;
constexpr int FindDevicesClose = 2111;
constexpr int SearchingDevices = 2112;
constexpr int DevicesFound = 2113;
constexpr int MalformedAnswers = 2114;
constexpr int SelectDeviceFirst = 2115;
constexpr int SetNameTitle = 2116;
constexpr int SetIpTitle = 2117;
constexpr int StationNameLabel = 2118;
constexpr int IpAddressLabel = 2119;
constexpr int SubnetMaskLabel = 2120;
constexpr int GatewayLabel = 2121;
constexpr int KeepPermanently = 2122;
constexpr int SettingOk = 2123;
constexpr int SettingCancel = 2124;
constexpr int DeviceNotSetUp = 2125;
constexpr int NoNetworkAccess = 2126;
constexpr int DeviceTookSetting = 2127;
constexpr int FindButton = 2128;
constexpr int CommissionButton = 2129;
constexpr int CommissionQuestion = 2130;
constexpr int FindDevicesButton = 2131;
constexpr int LedFlashed = 2132;
constexpr int AskingDevice = 2133;
// Feedback during the waits of Update Device; "%1" takes the address or the time.
constexpr int PingingAddress = 2180;
constexpr int WaitingForUpdater = 2181;

// Texts the product added after the first 2100 entries
constexpr int QtLanguageCode = 2140; // the language of Qt's own texts: "de" loads qtbase_de.qm
constexpr int ErrorBoxTitle = 2141;
constexpr int QuestionBoxTitle = 2142;
constexpr int ProjectNotValid = 2143; // "Error! Project not Valid"
constexpr int UserPartSeparator = 2144;
constexpr int ProgramNotStarted = 2145;
constexpr int WineMissing = 2146;
constexpr int CannotCreateFileBecause = 2147; // "Cannot create file %1: %2"
constexpr int CannotCreateFile = 2148;        // "Cannot create file %1. %2"
constexpr int CannotWriteFile = 2149;         // "Cannot write file %1. %2"
constexpr int CannotCreateFolder = 2150;
constexpr int ItIsAFolder = 2151;
constexpr int ItIsALinkOutside = 2152;
constexpr int ItIsNotARegularFile = 2153;
constexpr int FileTooLarge = 2154;
constexpr int TextNotXml = 2155;
constexpr int XmlErrorAt = 2156;
constexpr int WrongRootElement = 2157;
constexpr int NotARegularFile = 2158;
constexpr int MisplacedDoctype = 2159;
constexpr int NestedTooDeep = 2160;
constexpr int FolderInUse = 2161;
constexpr int LockPermissionDenied = 2162;
constexpr int LockNotARegularFile = 2163;
constexpr int CannotCreateLock = 2164;
constexpr int LockHolder = 2165; // "%1 (process %2 on %3)"
constexpr int AnotherProgram = 2166;
constexpr int SomeProgram = 2167;
constexpr int UnknownHost = 2168;
constexpr int NeedsCapNetRaw = 2169;
constexpr int NoInterfaceUp = 2170;
constexpr int NoParGenYet = 2171;
constexpr int ToFlashLed = 2172; // "flash its LED", the %2 of 2176 and 2177
constexpr int ToTakeName = 2173; // "take the name of station \"%1\""
constexpr int ToTakeIp = 2174;   // "take the IP address %1"
constexpr int MalformedAnswer = 2175;
constexpr int AnsweredWithoutSaying = 2176;
constexpr int DeviceRefused = 2177;
constexpr int DeviceSilent = 2178;
constexpr int SeveralInterfacesUp = 2179;

// Texts of the update and version check beyond the windows' own.
constexpr int EchoSocketRefused = 2190;     // after string 84; %1 the program's path
constexpr int NewVersionForTerminal = 2191; // talvero-cli check-version; the address follows

} // namespace Str
