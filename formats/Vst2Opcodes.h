#pragma once

// The VST 2.4 opcode numbers and constants as hosts and plug-ins exchange them, written out here
// once. The free interface header the framework's wrapper is compiled against does not know several
// of them and gives each a made-up number of its own (0 for the pin flags), so nothing that talks to
// a plug-in file from outside (the VST2 layer's translation, the tests, the host tool) may take a
// number from that header: it would agree with the wrapper on a number no real host sends.

namespace veld::vst2
{
// Host to plug-in: the dispatcher's opcodes.
namespace op
{
constexpr int open = 0;
constexpr int close = 1;
constexpr int setProgram = 2;
constexpr int getProgram = 3;
constexpr int setProgramName = 4;
constexpr int getProgramName = 5;
constexpr int getParamLabel = 6;
constexpr int getParamDisplay = 7;
constexpr int getParamName = 8;
constexpr int setSampleRate = 10;
constexpr int setBlockSize = 11;
constexpr int mainsChanged = 12;        // value 1 resume, 0 suspend
constexpr int editGetRect = 13;
constexpr int editOpen = 14;
constexpr int editClose = 15;
constexpr int editDraw = 16;
constexpr int editMouse = 17;
constexpr int editIdle = 19;
constexpr int editTop = 20;
constexpr int editSleep = 21;
constexpr int identify = 22;
constexpr int getChunk = 23;
constexpr int setChunk = 24;
constexpr int processEvents = 25;
constexpr int canBeAutomated = 26;
constexpr int string2Parameter = 27;
constexpr int getProgramNameIndexed = 29;
constexpr int connectInput = 31;
constexpr int connectOutput = 32;
constexpr int getInputProperties = 33;
constexpr int getOutputProperties = 34;
constexpr int getPlugCategory = 35;
constexpr int setSpeakerArrangement = 42;
constexpr int setBypass = 44;           // value 1 on, 0 off
constexpr int getEffectName = 45;
constexpr int getVendorString = 47;
constexpr int getProductString = 48;
constexpr int getVendorVersion = 49;
constexpr int vendorSpecific = 50;
constexpr int canDo = 51;
constexpr int getTailSize = 52;
constexpr int idle = 53;
constexpr int keysRequired = 57;
constexpr int getVstVersion = 58;
constexpr int getCurrentMidiProgram = 63;
constexpr int beginSetProgram = 67;
constexpr int endSetProgram = 68;
constexpr int getSpeakerArrangement = 69;
constexpr int startProcess = 71;
constexpr int stopProcess = 72;
constexpr int setTotalSampleToProcess = 73;
constexpr int setProcessPrecision = 77;
constexpr int getNumMidiInputChannels = 78;
constexpr int getNumMidiOutputChannels = 79;
} // namespace op

// Plug-in to host: the host callback's opcodes.
namespace host
{
constexpr int automate = 0;
constexpr int version = 1;
constexpr int currentId = 2;
constexpr int idle = 3;
constexpr int wantMidi = 6;
constexpr int getTime = 7;
constexpr int processEvents = 8;
constexpr int ioChanged = 13;
constexpr int sizeWindow = 15;
constexpr int getSampleRate = 16;
constexpr int getBlockSize = 17;
constexpr int getCurrentProcessLevel = 23;
constexpr int getVendorString = 32;
constexpr int getProductString = 33;
constexpr int getVendorVersion = 34;
constexpr int vendorSpecific = 35;
constexpr int canDo = 37;
constexpr int updateDisplay = 42;
constexpr int beginEdit = 43;
constexpr int endEdit = 44;
} // namespace host

// The flags of a pin-properties answer (opcodes 33 and 34).
namespace pin
{
constexpr int isActive = 1;
constexpr int isStereo = 2;    // the pin is part of a stereo pair
constexpr int useSpeaker = 4;  // the arrangement type is valid
} // namespace pin

// Speaker-arrangement types, of a pin and of a whole arrangement.
namespace arrangement
{
constexpr int userDefined = -2;
constexpr int empty = -1;
constexpr int mono = 0;
constexpr int stereo = 1;
} // namespace arrangement

// The type of one speaker in a speaker arrangement.
namespace speaker
{
constexpr int undefined = 0x7fffffff;
constexpr int mono = 0;
constexpr int left = 1;
constexpr int right = 2;
constexpr int centre = 3;
} // namespace speaker
} // namespace veld::vst2
